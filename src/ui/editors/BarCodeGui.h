#pragma once

#include <QDialog>
#include <QList>
#include <QPicture>
#include <QPoint>
#include <QRect>
#include <QString>

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPainter;
class QPrinter;
class QPushButton;
class QSpacerItem;
class QSpinBox;

// The label printer: an item chosen by its description, drawn as a product
// label with its barcode, previewed alone and tiled on the sheet, and printed
// on a page printer or sent as command text to an SLCS label printer. Print
// accepts the dialog before it prints, so its caller opens it again for the
// next item with every choice kept.
class BarCodeGui : public QDialog
{
    Q_OBJECT

public:
    explicit BarCodeGui(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                        Qt::WindowFlags fl = {});
    ~BarCodeGui() override;

    // Entries of the page size box.
    enum PageSize { A4, Letter, Generic, QL720, SLCS };

    QSpinBox* spinBox2; // number of labels
    QLabel* textLabel1_2;
    QLabel* textLabel2;
    QLabel* textLabel4;
    QLabel* textLabel3_2;
    QSpinBox* spinBox4; // label height, mm
    QSpinBox* spinBox1; // start label
    QSpinBox* spinBox3; // label width, mm
    QLabel* textLabel3;
    QComboBox* comboBox2; // page size
    QCheckBox* checkBox1; // show price
    QComboBox* comboBox1; // item
    QLabel* pixmapLabel1; // one label
    QLabel* textLabel1;
    QCheckBox* checkBox2; // show description
    QLabel* textLabel2_2;
    QPushButton* buttonCancel;
    QPushButton* buttonOk;
    QFrame* line2;
    QLabel* pixmapLabel2; // the sheet
    QFrame* line1;

public slots:
    virtual void productSearch();
    virtual void printLabels();
    virtual void setLabelSize();
    virtual void setPageSize(int index);

protected:
    int numXlabels = 5;
    QPicture bar;
    int numYlabels = 10;
    QString slcode;
    QString sldesc;
    QString slprice;
    QGridLayout* MyDialogLayout;
    QSpacerItem* spacer1;
    QSpacerItem* spacer2;
    QSpacerItem* spacer3;
    QSpacerItem* spacer4;
    QSpacerItem* spacer5;
    QSpacerItem* spacer6;
    QHBoxLayout* layout2;
    QSpacerItem* spacer7;

    void init();

    // The cells (column, row) that count labels fill on a grid of columns
    // by rows from the 1-based start label, row by row.
    static QList<QPoint> labelCells(int start, int count, int columns, int rows);

protected slots:
    virtual void languageChange();

private:
    // The grid and the maxima from the sheet preview's size and the label's.
    void applyGrid();
    void record(const QRect& rect, const QString& code, const QString& description,
                const QString& price, bool pageMode);
    // The label played in the painter's window.
    void play(QPainter& painter) const;
    // The cells of a page of the given size that the labels fill.
    QList<QRect> cellRects(const QSize& page) const;
    bool pageFormat() const;
    void printPages(QPrinter& printer);
    void sendToLabelPrinter(const QByteArray& printer, int copies);
    void failed(const QString& message);
};
