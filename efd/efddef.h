// Default (empty) expansions of the layout-table macros; included at the top of every .def file,
// so that each includer defines only the macros of its pass. efddefundef.h clears them afterwards.
// No include guard: the defaults must be re-established after each undef.

// A block-owned single register written before the block's opening register (0000).
#ifndef EFD_TOP
#define EFD_TOP(code)
#endif
// The block's opening register X001 (IND_MOV); its children follow until EFD_END.
#ifndef EFD_OPEN
#define EFD_OPEN(code)
#endif
// A register under `parent`; its fields, conditions and children follow until EFD_END.
#ifndef EFD_BEGIN
#define EFD_BEGIN(code, parent)
#endif
#ifndef EFD_END
#define EFD_END()
#endif
// The block's closing register X990 with its line-count field.
#ifndef EFD_CLOSE
#define EFD_CLOSE(code, qtdField)
#endif
// One field, in the standard's order: name, C++ type, fill rule (efdregras.h).
#ifndef EFD_FIELD
#define EFD_FIELD(name, type, rule)
#endif
// Another form of the field declared just before (same property), for another layout version or period:
// the register has one property, the layout one field, written by whichever form's condition holds.
#ifndef EFD_FIELD_ALT
#define EFD_FIELD_ALT(name, type, rule)
#endif
// A field rendered by a named function `void fn(efd::LineScope &, const TRegistroXXXX &)`.
#ifndef EFD_FIELD_RULE
#define EFD_FIELD_RULE(name, type, fn)
#endif
// The register is written only when the condition (a Cond, or a function of the context and the
// register, or of the writer and the register) holds; its children go with it.
#ifndef EFD_WHEN
#define EFD_WHEN(cond)
#endif
// Opening registers: the whole block, from X001 to X990, belongs in the file only when the condition
// (a layout version or a period) holds.
#ifndef EFD_BLOCK_WHEN
#define EFD_BLOCK_WHEN(cond)
#endif
// Opening registers: the children are written only when the condition holds (besides IND_MOV).
#ifndef EFD_DATA_WHEN
#define EFD_DATA_WHEN(cond)
#endif
// Conditions of the register's own values that change how its fields are written (a void document, a
// model): `std::uint8_t fn(const efd::RenderContext &, const TRegistroXXXX &)` gives flags that the
// rules' blankWhenZeroIf / emptyIf name.
#ifndef EFD_LINE_FLAGS
#define EFD_LINE_FLAGS(fn)
#endif
// Consistency checks `void fn(TEfdSPED &, const TRegistroXXXX &)` reported through Check.
#ifndef EFD_CHECKS
#define EFD_CHECKS(fn)
#endif
// Children, in writing order: a list, a single child, a single child written whatever IND_MOV says.
#ifndef EFD_LIST
#define EFD_LIST(child)
#endif
#ifndef EFD_ONE
#define EFD_ONE(child)
#endif
// A list whose registers are rendered as soon as they are complete (when the next one is created), so
// that a large block never holds more than one document of it as objects; the lines wait in order.
#ifndef EFD_LIST_STREAM
#define EFD_LIST_STREAM(child)
#endif
// A single child created with its parent (always written with it).
#ifndef EFD_ONE_CREATED
#define EFD_ONE_CREATED(child)
#endif
#ifndef EFD_ONE_ALWAYS
#define EFD_ONE_ALWAYS(child)
#endif
