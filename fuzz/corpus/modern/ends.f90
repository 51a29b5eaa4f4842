! Every spelling of a unit's END, and the END statements that end nothing.
subroutine one
end

subroutine two
endsubroutine

subroutine three
END SUBROUTINE three

Subroutine Four
  integer :: i, k(3)
  associate (j => i)
  end associate
  block
  end block
  do i = 1, 3
  end do
  if (i > 0) then
  end if
  select case (i)
  end select
  where (k > 0)
  end where
  forall (i = 1:3) k(i) = i
  i = 0
End Subroutine Four

function five()
  five = 5
endfunction five

module six
endmodule six

module seven
end module

block data
  common /c8/ x
  data x /8.0/
end block data

blockdata nine
  common /c9/ y
  data y /9.0/
endblockdata nine

program ten
endprogram ten
