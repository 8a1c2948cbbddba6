#pragma once

#include <QString>

class Utility;

// A quantity as it is shown or printed: the three decimals it is stored
// with; a whole one as whole quantities have always been shown, through
// numStr with wholePrec decimals and the money flag round.
QString quantityText(Utility& u, double quantity, int wholePrec, bool round);
