! Procedure prefixes, typed functions with kinds and RESULT, BIND(C).
module kinds
  implicit none
  integer, parameter :: wp = kind(1.0d0)
end module kinds

recursive integer function factorial(n) result(f)
  integer, intent(in) :: n
  if (n <= 1) then
    f = 1
  else
    f = n * factorial(n - 1)
  end if
end function factorial

pure real(kind=8) function half(x)
  real(8), intent(in) :: x
  half = x / 2
end function half

elemental real function sq(x)
  real, intent(in) :: x
  sq = x * x
end function sq

impure elemental subroutine show(x)
  real, intent(in) :: x
  print *, x
end subroutine show

integer(8) function big(n)
  integer, intent(in) :: n
  big = int(n, 8) ** 2
end function big

function dist(p, q) result(d)
  use kinds
  real(kind=wp), intent(in) :: p(2), q(2)
  real(kind=wp) :: d
  d = sqrt(sum((p - q)**2))
end function dist

character(len=8, kind=1) function tag(i)
  integer, intent(in) :: i
  write (tag, '(a,i4.4)') 'TAG_', i
end function tag

character*(*) function upper(s)
  character*(*) s
  upper = s
end function upper

double precision function dp_one()
  dp_one = 1.0d0
end function dp_one

complex(kind(1.0d0)) function zroot(z)
  complex(kind(1.0d0)), intent(in) :: z
  zroot = sqrt(z)
end function zroot

logical function is_odd(n) bind(c, name='is_odd_c')
  use, intrinsic :: iso_c_binding, only: c_int
  integer(c_int), value :: n
  is_odd = mod(n, 2) == 1
end function is_odd

subroutine c_hello() bind(c)
  print *, 'hello'
end subroutine c_hello
