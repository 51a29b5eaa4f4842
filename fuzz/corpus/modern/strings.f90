! Strings that hold what ends or splits statements elsewhere.
subroutine speak
  character(len=80) :: s
  s = 'end ! not a comment; not a split'
  s = "it's ""quoted"" ; end subroutine speak"
  print *, 'a string that runs &
           &on; end subroutine speak ! still &
           &the string'
  print *, "no leading ampersand &
end subroutine speak"
  s = 'x' ; print *, s ; s = 'end'
end subroutine speak

subroutine split_stmts; integer :: i; i = 1; print *, i; end subroutine split_stmts

subroutine continued_header(a, &
    ! a comment line between
    & b)
  real :: a, b
  a = b &
    + 1.0
end subroutine continued_header
