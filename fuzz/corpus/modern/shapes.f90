! Shapes: a module with a derived type and its type-bound procedures, an
! abstract interface, an interface block with bodies, and module procedures
! that hold internal procedures of their own.
module shapes
  implicit none
  private
  public :: box, area_of, make_box, scale_all

  type :: box
    real :: w = 1.0, h = 1.0
  contains
    procedure :: area => box_area
    procedure :: grow
  end type box

  abstract interface
    real function measure(b)
      import :: box
      class(box), intent(in) :: b
    end function measure
  end interface

  interface
    subroutine external_log(msg)
      character(len=*), intent(in) :: msg
    end subroutine external_log
  end interface

  interface area_of
    module procedure box_area
  end interface area_of

contains

  real function box_area(b)
    class(box), intent(in) :: b
    box_area = b%w * b%h
  end function box_area

  subroutine grow(b, f)
    class(box), intent(inout) :: b
    real, intent(in) :: f
    call stretch(b%w)
    call stretch(b%h)
  contains
    subroutine stretch(x)
      real, intent(inout) :: x
      x = x * f
    end subroutine stretch
  end subroutine grow

  type(box) function make_box(w, h)
    real, intent(in) :: w, h
    make_box%w = w
    make_box%h = h
  end function make_box

  subroutine scale_all(boxes, f)
    type(box), intent(inout) :: boxes(:)
    real, intent(in) :: f
    integer :: i
    do i = 1, size(boxes)
      call boxes(i)%grow(f)
    end do
  end subroutine scale_all

end module shapes

! The driver: a named program with an internal function.
program draw
  use shapes
  implicit none
  type(box) :: b
  b = make_box(2.0, 3.0)
  print *, twice(area_of(b))
contains
  real function twice(x)
    real, intent(in) :: x
    twice = 2.0 * x
  end function
end program draw

subroutine external_log(msg)
  character(len=*), intent(in) :: msg
  print '(a)', msg
end subroutine external_log
