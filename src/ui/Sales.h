#pragma once

#include <QMainWindow>
#include <QRegularExpression>
#include <QString>

class QLabel;
class QStatusBar;

// The till's main window.
class Sales : public QMainWindow
{
    Q_OBJECT

public:
    explicit Sales(QWidget* parent = nullptr, const char* name = nullptr);
    ~Sales() override;

    // The login gate: closes the session in force and opens the till again.
    void logout();

    QString installDir;
    QStatusBar* statBar;
    // An escaped line feed in stored text.
    QRegularExpression NL;

    // Database backup (SalesBackup.cpp)
    void backup();

private:
    QLabel* tillLabel;
};
