// Clears the layout-table macros after a pass (see efddef.h).
#undef EFD_TOP
#undef EFD_OPEN
#undef EFD_BEGIN
#undef EFD_END
#undef EFD_CLOSE
#undef EFD_FIELD
#undef EFD_FIELD_RULE
#undef EFD_WHEN
#undef EFD_DATA_WHEN
#undef EFD_BLOCK_WHEN
#undef EFD_CHECKS
#undef EFD_LIST
#undef EFD_ONE
#undef EFD_ONE_ALWAYS
