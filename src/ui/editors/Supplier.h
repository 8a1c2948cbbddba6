#pragma once

#include "SupplierGui.h"

#include <optional>

// The supplier manager: suppliers listed by company, picked into the fields,
// added, updated and deleted after a question each.
class Supplier : public SupplierGui
{
    Q_OBJECT

public:
    explicit Supplier(QWidget* parent = nullptr, const char* name = nullptr);
    ~Supplier() override;

public slots:
    void saveSettings() override;
    void newSupplier() override;
    void updateSupplier() override;
    void supplierSelected(QTreeWidgetItem* row) override;
    void deleteSupplier() override;

private slots:
    void clearSupplier() override;

private:
    void refreshSuppliers();
    // The row Update and Delete act on: the current row while selected.
    QTreeWidgetItem* selectedRow() const;
    // The selected row's company once its question is answered Yes (%1 in
    // the question names it); none after a warning or a refusal.
    std::optional<QString> confirmedRow(const QString& caption, const QString& question);
};
