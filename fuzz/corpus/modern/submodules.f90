! Two modules whose submodules share a name: the second IMPL takes the next
! free file name.
module geometry
  implicit none
  interface
    module function circle_area(r) result(a)
      real, intent(in) :: r
      real :: a
    end function circle_area
    module subroutine report(r)
      real, intent(in) :: r
    end subroutine report
  end interface
end module geometry

submodule (geometry) impl
  implicit none
  real, parameter :: pi = 3.14159265
contains
  module function circle_area(r) result(a)
    real, intent(in) :: r
    real :: a
    a = pi * r * r
  end function circle_area

  module procedure report
    print *, circle_area(r)
  end procedure report
end submodule impl

module counters
  implicit none
  interface
    module subroutine bump(n)
      integer, intent(inout) :: n
    end subroutine bump
  end interface
end module counters

submodule (counters) impl
contains
  module subroutine bump(n)
    integer, intent(inout) :: n
    n = n + 1
  end subroutine
end submodule
