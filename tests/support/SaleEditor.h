#pragma once

class QString;
class Sales;

// Shows the till window on the item page of a cleared sale, its editor
// ready for a stock line and the item field focused.
void showItemPage(Sales& till);
// Typed or scanned into the item field, then Return.
void scanItem(Sales& till, const QString& text);
