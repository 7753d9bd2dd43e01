// The analysis path of codes 1 to 5 of the main program: the single run or the group runs of the
// jackknife cross-validation, the date and time lines, the cross-validation summary, the
// genetic-value tables and, for codes 3 and 4, the association tests. Called once, after the
// readers and the result header.
#pragma once

void CAMINHO_MARCADORES();
