/*
 * Supplies the built-in default and the documented spelling of each known configuration key. One
 * static table lists the rows; an index built from it on first use serves both lookups, trying
 * whole keys through a hash and then key prefixes in order of length. Config's readers come here
 * when the caller names no default, and its searches and writes come here for the spelling to
 * prefer. Matching ignores case, but a key must begin with "/", as the rows do. Table and index
 * stay unchanged once built, since the index points into the table.
 */
#include "Config.h"

#include <QHash>

namespace {

// Plain values are returned as they stand. UnderInstallDir marks a path tail that is joined to the
// install folder at each lookup, so a changed InstallDir entry takes effect without rebuilding the
// table.
enum class Origin { Plain, UnderInstallDir };

// Rows are filled by position, so the order of these fields matters: a row that sets origin has to
// give prefix first, as the BackupCmd row does with false.
struct KeyDefault
{
    QString key; // full path, or a prefix for keys ending in a user name or index
    // Valid in each row, even where the text is empty, so an invalid variant from defaultOf()
    // means that the key is unknown.
    QVariant value;
    bool prefix = false;
    Origin origin = Origin::Plain;
};

// Built on the first call and handed out by reference. The index keeps addresses of its elements,
// so the list must not be altered afterwards.
const QList<KeyDefault>& keyTable()
{
    static const QList<KeyDefault> table = [] {
        QList<KeyDefault> t = {
            // Database, install folder and language
            {QStringLiteral("/Global/InstallDir"), Config::defaultInstallDir()},
            {QStringLiteral("/Global/DBDriver"), QStringLiteral("QMYSQL3")},
            {QStringLiteral("/Global/DBServer"), QStringLiteral("localhost")},
            {QStringLiteral("/Global/DBName"), QStringLiteral("Corvane")},
            {QStringLiteral("/Global/DBUser"), QStringLiteral("Corvane")},
            {QStringLiteral("/Global/DBPassword"), QStringLiteral("qiv")},
            {QStringLiteral("/Global/DBPport"), -1},
            {QStringLiteral("/Global/i18n"), QStringLiteral("English")},
            // Devices
            {QStringLiteral("/Global/DisplayPole"), QString()},
            {QStringLiteral("/Global/DisplaySpeed"), QStringLiteral("1200")},
            {QStringLiteral("/Global/DisplayDSR"), QStringLiteral("No")},
            {QStringLiteral("/Global/CashDraw"), QString()},
            {QStringLiteral("/Global/CashDrawSpeed"), QStringLiteral("1200")},
            {QStringLiteral("/Global/CashDrawDSR"), QStringLiteral("No")},
            // Serial device names of the ports "COM1" and "COM2"
            {QStringLiteral("/Global/SerialDevice/COM1"), QStringLiteral("/dev/ttyS0")},
            {QStringLiteral("/Global/SerialDevice/COM2"), QStringLiteral("/dev/ttyS1")},
            // Behaviour switches and the backup command
            {QStringLiteral("/Global/VendPage"), true},
            {QStringLiteral("/Global/QtyCheck"), true},
            {QStringLiteral("/Global/TakeOutChange"), false},
            {QStringLiteral("/Global/InvoiceInfo"), false},
            {QStringLiteral("/Global/StrictStock"), false},
            {QStringLiteral("/Global/FullScreen"), false},
            {QStringLiteral("/Global/LogActions"), false},
            {QStringLiteral("/Global/CloseClear"), false},
            {QStringLiteral("/Global/PreProcessMessage"), false},
            {QStringLiteral("/Global/PreProcessString"),
             QStringLiteral("Pre Process No Configured")},
            {QStringLiteral("/Global/BackupCmd"), QStringLiteral("/backup"), false,
             Origin::UnderInstallDir},
            // Appearance, print logo and fonts
            {QStringLiteral("/Global/TextColor"), QStringLiteral("#000000")},
            {QStringLiteral("/Global/RedBg"), QStringLiteral("#f8bfbf")},
            {QStringLiteral("/Global/BlueBg"), QStringLiteral("#98bff0")},
            {QStringLiteral("/Global/DarkBlueBg"), QStringLiteral("#e0e8f8")},
            {QStringLiteral("/Global/ButtonColourMode"), 1},
            {QStringLiteral("/Global/PrintLogo"), QString()},
            {QStringLiteral("/Global/ListFont"), QStringLiteral("Arial")},
            {QStringLiteral("/Global/ListFontSize"), 10},
            {QStringLiteral("/Global/ListFontWeight"), 50},
            {QStringLiteral("/Global/TouchFont"), QStringLiteral("Veranda")},
            {QStringLiteral("/Global/TouchFontSize"), 9},
            {QStringLiteral("/Global/TouchFontWeight"), 75},
            // Mail
            {QStringLiteral("/Global/SmtpServer"), QString()},
            {QStringLiteral("/Global/SmtpPort"), 25},
            {QStringLiteral("/Global/FromEmail"), QString()},
            {QStringLiteral("/Global/Email"), QString(), true},
            // Payment services
            {QStringLiteral("/Global/SnapScan/Enabled"), false},
            {QStringLiteral("/Global/SnapScan/Host"), QStringLiteral("pos.snapscan.io")},
            {QStringLiteral("/Global/SnapScan/MerchantId"), QString()},
            // CA file the verify server's certificate is checked against;
            // empty for the system's store
            {QStringLiteral("/Global/SnapScan/CAFile"), QString()},
            {QStringLiteral("/Global/Zeruza/Enabled"), false},
            {QStringLiteral("/Global/Zeruza/Host"), QStringLiteral("127.0.0.1")},
            {QStringLiteral("/Global/Zeruza/Port"), 1600},
            {QStringLiteral("/Global/Zeruza/Term"), QStringLiteral("0101")},
            // Port of the shop's web host for the online item update
            {QStringLiteral("/Global/OnlinePort"), 80},
            // Label dialog
            {QStringLiteral("/Global/LabelPageSize"), QStringLiteral("0")},
            {QStringLiteral("/Global/LabelPriceShow"), QStringLiteral("0")},
            {QStringLiteral("/Global/LabelDescShow"), QStringLiteral("1")},
            {QStringLiteral("/Global/LabelWidth"), QStringLiteral("42")},
            {QStringLiteral("/Global/LabelHeight"), QStringLiteral("30")},
            // Window sizes
            {QStringLiteral("/Misc/PreviewWidth"), 525},
            {QStringLiteral("/Misc/PreviewHeight"), 790},
            {QStringLiteral("/Misc/PreviewFontSize"), 8},
            {QStringLiteral("/Misc/RichTextFont"), QStringLiteral("Sans Serif")},
            {QStringLiteral("/Misc/RichTextFontSize"), 22},
            {QStringLiteral("/Misc/RichTextZoom"), 2},
            {QStringLiteral("/Misc/RichTextWidth"), 652},
            {QStringLiteral("/Misc/RichTextHeight"), 702},
            {QStringLiteral("/Misc/RichTextLines"), 36},
            // Per-user layout
            {QStringLiteral("/Personal/GUIStyle/"), QStringLiteral("Default"), true},
            {QStringLiteral("/Personal/CashAcc/"), QStringLiteral("CASH"), true},
            {QStringLiteral("/Personal/QtyWidth/"), 75, true},
            {QStringLiteral("/Personal/DescriptionWidth/"), 195, true},
            {QStringLiteral("/Personal/DescWidth/"), 195, true},
            {QStringLiteral("/Personal/DiscWidth/"), 50, true},
            {QStringLiteral("/Personal/AmountWidth/"), 50, true},
            {QStringLiteral("/Personal/left/"), 4, true},
            {QStringLiteral("/Personal/top/"), 20, true},
            {QStringLiteral("/Personal/width/"), 800, true},
            {QStringLiteral("/Personal/height/"), 600, true},
            {QStringLiteral("/Personal/split/"), -1, true},
            {QStringLiteral("/Volatile/Initials"), QString()},
            {QStringLiteral("/Dovi/Debug"), QString()},
        };
        // Adds twelve keys, from BankNote1Logo and BankNote1Value to BankNote6Logo and
        // BankNote6Value; the value is written 0.0 to make it a double.
        for (int n = 1; n <= 6; ++n) {
            t.append({QStringLiteral("/Global/BankNote%1Logo").arg(n), QString()});
            t.append({QStringLiteral("/Global/BankNote%1Value").arg(n), 0.0});
        }
        static const char* const roles[] = {"/ReceiptPrinter/", "/InvoicePrinter/", "/MailPrinter/",
                                            "/KitchenPrinter/", "/LabelPrinter/"};
        // Each printer role gets the same eight entries, for example "/ReceiptPrinter/Margin" with
        // 0.6, so a new entry in the inner list appears for all five roles.
        for (const char* role : roles) {
            const QList<std::pair<const char*, QVariant>> entries = {
                {"PrinterName", QString()}, {"Orientation", 0}, {"PageSize", 0},
                {"ColorMode", 0},           {"NumCopies", 0},   {"Mode", QString()},
                {"Preview", QString()},     {"Margin", 0.6}};
            for (const auto& [entry, value] : entries)
                t.append({QLatin1String(role) + QLatin1String(entry), value});
        }
        // Slip printer control codes: 80-column and 40-column defaults.
        struct Slip
        {
            const char* entry;
            const char* wide;
            const char* narrow;
        };
        static const Slip slips[] = {
            {"BOLD", "27,69", "27,71,33"},
            {"BOLDOFF", "27,70", "27,71,32"},
            {"EMP", "27,52", "27,69,33"},
            {"EMPOFF", "27,53", "27,69,32"},
            {"DOUBLE", "27,119,1,14", "27,104,1,14"},
            {"DOUBLEOFF", "27,119,48,20", "27,104,48,20"},
            {"INIT", "27,120,48,27,67,33,27,106,216,27,106,216,26,106,85", ""},
            {"EOP", "12", "12"},
            {"KICK", "27,112,48,55,121", "27,112,48,55,121"},
            {"CUT", "", "29,86,66,6"},
            {"ICUT", "", "29,86,66,6"},
            {"LOGO", "", "28,112,1,48"},
            {"BitImage", "ESC * m nL nH d1...dk", "ESC * m nL nH d1...dk"},
        };
        // One row makes two keys: BOLD gives "/SlipCodes/BOLD" the text "27,69" and
        // "/Slip40Codes/BOLD" the text "27,71,33". The codes stay comma-separated text, the form
        // in which Config::raw() also returns a list read from the file.
        for (const Slip& s : slips) {
            t.append({QLatin1String("/SlipCodes/") + QLatin1String(s.entry),
                      QString::fromLatin1(s.wide)});
            t.append({QLatin1String("/Slip40Codes/") + QLatin1String(s.entry),
                      QString::fromLatin1(s.narrow)});
        }
        return t;
    }();
    return table;
}

// Owns none of the rows: the pointers lead into the static list of keyTable(), which lives as long
// as the program.
struct Index
{
    // Keyed by the lower-cased path, so a lookup must fold its key the same way.
    QHash<QString, const KeyDefault*> exact;
    QList<const KeyDefault*> prefixes; // longest first
};

const Index& index()
{
    static const Index idx = [] {
        Index i;
        // Has to be a reference: the address of a copy would dangle once the loop moves on.
        for (const KeyDefault& k : keyTable()) {
            if (k.prefix)
                i.prefixes.append(&k);
            else
                i.exact.insert(k.key.toLower(), &k);
        }
        // The lookups stop at the first prefix that fits, so a longer, more specific one has to
        // come before a shorter one that it begins with. Prefixes of equal length need no order,
        // as two different ones cannot both fit the same key.
        std::sort(i.prefixes.begin(), i.prefixes.end(),
                  [](auto* a, auto* b) { return a->key.size() > b->key.size(); });
        return i;
    }();
    return idx;
}

} // namespace

// Returns the key unchanged when the table does not know it, so callers can use the result without
// checking.
QString Config::documentedSpelling(const QString& key)
{
    const QString folded = key.toLower();
    if (const KeyDefault* found = index().exact.value(folded))
        return found->key;
    // Only the prefix takes the table's spelling; the rest, such as a user name, stays as the
    // caller wrote it: "/personal/cashacc/Ann" becomes "/Personal/CashAcc/Ann".
    for (const KeyDefault* k : index().prefixes) {
        if (folded.startsWith(k->key.toLower()))
            return k->key + key.mid(k->key.size());
    }
    return key;
}

// Runs while keyTable() is being built, so it must not look anything up in the table or the store:
// that would re-enter the unfinished initialisation.
QString Config::defaultInstallDir()
{
    return QStringLiteral("/opt/helmark");
}

// A key without its leading "/" gets an invalid variant even if the store holds it, because
// Config::raw() evens out slashes and this lookup does not.
QVariant Config::defaultOf(const QString& key)
{
    const QString folded = key.toLower();
    const KeyDefault* found = index().exact.value(folded);
    // A whole key wins over a prefix, so one user's or index's key could be given its own row
    // beside the general one.
    if (!found) {
        for (const KeyDefault* k : index().prefixes) {
            if (folded.startsWith(k->key.toLower())) {
                found = k;
                break;
            }
        }
    }
    // Config's readers then log a warning and convert the invalid variant, which yields an empty
    // text, 0 or false.
    if (!found)
        return {};
    if (found->origin == Origin::UnderInstallDir) {
        // This read can come back into defaultOf() for InstallDir when the store has no such
        // entry. It ends there because that row is Plain; marking it UnderInstallDir would recurse
        // without end. Before the program's store exists, the built-in folder is used.
        const QString dir = settings ? settings->readEntry(QStringLiteral("/Global/InstallDir"))
                                     : defaultInstallDir();
        // The value brings its own separator: with InstallDir "/srv/till", the "/backup" of
        // BackupCmd gives "/srv/till/backup".
        return dir + found->value.toString();
    }
    return found->value;
}
