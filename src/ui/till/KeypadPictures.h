#pragma once

#include <QPixmap>

// The mode pictures of the keypads, drawn by the program itself.
namespace KeypadPictures {

// Digit keypad, 64 x 64.
QPixmap login();  // two people
QPixmap number(); // a page of a note pad

// Amount keypad, 48 x 48 (the tip picture 48 x 49).
QPixmap cash();   // bank notes with coins
QPixmap card();   // credit cards
QPixmap cheque(); // a cheque book
QPixmap eft();    // a globe
QPixmap coupon(); // a star on a page
QPixmap tip();    // a piggy bank with coins

} // namespace KeypadPictures
