#pragma once

#include <QString>

// The shop's database as the till opens it from its settings, and the
// running numbers it keeps for the whole shop.
namespace ShopDatabase {

enum class Opened { Yes, NoDriver, Failed };
// Adds the default connection with the driver, server, name, user,
// password and port of the settings, and opens it. On a failure `error`
// says so for the user, with the database's complaint.
Opened open(QString* error);

// The invoice sequence starts again at 1; a failure leaves it as it was.
void resetSequence();

} // namespace ShopDatabase
