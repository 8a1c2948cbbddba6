#pragma once

#include <QString>

// A report row of ten texts: c0 is the row key and its first column. The
// six-month reports keep their monthly figures in c1 to c6.
class Items
{
public:
    Items() = default;
    explicit Items(const QString& key) : c0(key) {}

    QString col0() const { return c0; }
    QString col1() const { return c1; }
    QString col2() const { return c2; }
    QString col3() const { return c3; }
    QString col4() const { return c4; }
    QString col5() const { return c5; }
    QString col6() const { return c6; }
    QString col7() const { return c7; }
    QString col8() const { return c8; }
    QString col9() const { return c9; }
    void setCol0(const QString& v) { c0 = v; }
    void setCol1(const QString& v) { c1 = v; }
    void setCol2(const QString& v) { c2 = v; }
    void setCol3(const QString& v) { c3 = v; }
    void setCol4(const QString& v) { c4 = v; }
    void setCol5(const QString& v) { c5 = v; }
    void setCol6(const QString& v) { c6 = v; }
    void setCol7(const QString& v) { c7 = v; }
    void setCol8(const QString& v) { c8 = v; }
    void setCol9(const QString& v) { c9 = v; }

    // Column i, 0 to 9, for the reports that fill their months in a loop.
    QString col(int i) const { return *cell(i); }
    void setCol(int i, const QString& v) { *cell(i) = v; }

private:
    const QString* cell(int i) const { return const_cast<Items*>(this)->cell(i); }
    QString* cell(int i)
    {
        QString* cells[] = {&c0, &c1, &c2, &c3, &c4, &c5, &c6, &c7, &c8, &c9};
        return cells[i];
    }

    QString c0, c1, c2, c3, c4, c5, c6, c7, c8, c9;
};
