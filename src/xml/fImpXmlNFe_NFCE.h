#pragma once

#include "ui/ProgressRow.h"
#include "xml/NfeReader.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kq::ui {
struct ToolContext;
class UpperLineEdit;
}  // namespace kq::ui

namespace kq::xml {

// The XML import window: every "*.XML" file of a folder written into the NFC-e database of the main
// window's Firebird connection, the documents read shown as a tree.
class TfrmImpXmlNFe_NFCE : public QDialog {
    Q_OBJECT
public:
    TfrmImpXmlNFe_NFCE(kq::ui::ToolContext& context, QWidget* parent = nullptr);
    ~TfrmImpXmlNFe_NFCE() override;

private:
    void buildWidgets();
    void btGerarClick();  // "IMPORTAR"
    void showNewDocuments();
    void fillDocument(QTreeWidgetItem* item);

    kq::ui::ToolContext& context_;
    NfeReader reader_;
    size_t documentsShown_ = 0;

    kq::ui::UpperLineEdit* edDirXML = nullptr;
    kq::ui::UpperLineEdit* edDirXmlNFCe = nullptr;
    QTreeWidget* trvwNFe = nullptr;
    QPushButton* btGerar = nullptr;
    QPushButton* btClose = nullptr;
    kq::ui::ProgressRow progress_;
};

}  // namespace kq::xml
