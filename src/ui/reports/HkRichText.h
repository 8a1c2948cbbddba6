#pragma once

#include <QDialog>
#include <QPainter>

class QPrinter;
class QPushButton;
class QTextEdit;

// A window that shows one page of rich text, prints it on one sheet, prints
// a numbered run of pages handed over one at a time, and asks its owner for
// the previous or next page or a print of all pages. It knows nothing of
// what the pages hold.
class HkRichText : public QDialog
{
    Q_OBJECT

public:
    // The codes the signals carry.
    enum Action { PrevPage = 10, NextPage = 11, PrintAllPages = 12 };

    explicit HkRichText(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false);
    ~HkRichText() override;

    // Font, zoom and window size from the settings.
    void readSettings();
    void setText(const QString& text);
    QString text() const;
    void setNavState(bool prev, bool next);
    // Opens a numbered run of n pages: the print dialog, limited to pages
    // 1 to n. Nothing happens while a print is in progress.
    void setNumPagesToPrint(int n);
    // Prints page k (from 1) of the run when the chosen range holds it; the
    // job goes to the printer with the range's last page.
    void printPage(int k, const QString& text);
    // A print is in progress.
    bool printing() const { return prt != nullptr; }
    // The run in progress prints page k (from 1).
    bool wantsPage(int k) const;
    void fitDocument();

    QTextEdit* view;
    QPushButton* close_pb;
    QPushButton* print_pb;
    QPushButton* printAll_pb;
    QPushButton* prev_pb;
    QPushButton* next_pb;

signals:
    void nextPage(int code);
    void prevPage(int code);
    void printAllPages(int code);

private slots:
    void print();
    void printAll();
    void close();
    void prev();
    void next();

private:
    // Draws a page on the printer's current sheet, cut at the sheet's edge.
    void drawPage(const QString& text);
    // Begins painting on prt; a failure is shown and the printer dropped.
    bool beginPainting();
    void dropPrinter();
    void showFailure();
    // The last page the run prints.
    int lastPage() const;

    QPrinter* prt = nullptr;
    QPainter prtPaint;
    int runPages = 0; // pages of the run in progress
};
