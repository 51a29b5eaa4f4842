/*
 * Hands out the unit pass as a plain function pointer, by requested form or fastest.
 */
#include "vector/unit_line_masks.h"

namespace unitsplit {

UnitLineScan unit_scan_in(VectorForm form) { return PassForms<UnitLineMaskScan>::in(form); }

UnitLineScan best_unit_scan() { return PassForms<UnitLineMaskScan>::fastest(); }

}  // namespace unitsplit
