#define KIND_WANTED 4
! Preprocessor lines stay where they stand and are never statements.
module config
#if KIND_WANTED == 8
  integer, parameter :: wp = 8
#else
  integer, parameter :: wp = 4
#endif
end module config
#if 0
this is never compiled: end
#endif
#define WIDTH 8
subroutine sized(x)
  use config
  real(wp) :: x(WIDTH)
  x = 0
#if WIDTH > 4
  x(5) = 1
#endif
end subroutine sized
#undef WIDTH
