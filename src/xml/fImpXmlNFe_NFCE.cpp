#include "xml/fImpXmlNFe_NFCE.h"

#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/ToolContext.h"
#include "ui/UpperLineEdit.h"
#include "xml/XmlImportRun.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kq::xml {
namespace {

constexpr int kDocumentIndexRole = Qt::UserRole;

void addChildren(QTreeWidgetItem* parent, const TreeNode& node) {
    for (const TreeNode& child : node.children) addChildren(new QTreeWidgetItem(parent, QStringList{child.text}), child);
}

}  // namespace

TfrmImpXmlNFe_NFCE::TfrmImpXmlNFe_NFCE(kq::ui::ToolContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
    buildWidgets();
    edDirXmlNFCe->setText(kDefaultDirXmlSistema);
    auto& d = context_.dialogs;
    ui::connectGuarded(btGerar, &QPushButton::clicked, this, d, [this] { btGerarClick(); });
    ui::connectGuarded(btClose, &QPushButton::clicked, this, d, [this] { reject(); });
    // A document's nodes are made when it is opened: a run over thousands of files stays light.
    connect(trvwNFe, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { fillDocument(item); });
    layout::centre(*this);
}

TfrmImpXmlNFe_NFCE::~TfrmImpXmlNFe_NFCE() = default;

void TfrmImpXmlNFe_NFCE::buildWidgets() {
    QVBoxLayout* column = layout::frame(*this, QStringLiteral("IMPORTAÇÃO ARQUIVOS NFE/NFCE"));
    edDirXML = new ui::UpperLineEdit(this);
    edDirXML->setObjectName(QStringLiteral("edDirXML"));
    layout::addLabelled(column, QStringLiteral("DIR. XML"), edDirXML);
    edDirXmlNFCe = new ui::UpperLineEdit(this);
    edDirXmlNFCe->setObjectName(QStringLiteral("edDirXmlNFCe"));
    layout::addLabelled(column, QStringLiteral("DIR. XML SISTEMA"), edDirXmlNFCe);

    trvwNFe = new QTreeWidget(this);
    trvwNFe->setObjectName(QStringLiteral("trvwNFe"));
    trvwNFe->setHeaderHidden(true);
    trvwNFe->setUniformRowHeights(true);
    column->addWidget(trvwNFe, 1);
    progress_ = layout::addProgress(column, this);

    const layout::RunButtons buttons = layout::addRunButtons(column, this);
    btGerar = buttons.run;
    btClose = buttons.close;
    resize(640, 560);
}

void TfrmImpXmlNFe_NFCE::reject() {
    if (!running_) QDialog::reject();
}

void TfrmImpXmlNFe_NFCE::btGerarClick() {
    if (running_) return;
    trvwNFe->clear();
    progress_.panel->hide();  // shown again by the run's first file
    documentsShown_ = 0;
    written_ = 0;
    running_ = true;
    btGerar->setEnabled(false);
    btClose->setEnabled(false);
    const auto restore = qScopeGuard([this] {
        reader_.cdsPag().clear();
        reader_.cdsItens().clear();
        btGerar->setEnabled(true);
        btClose->setEnabled(true);
        running_ = false;
    });
    ImportRunHooks hooks;
    hooks.message = [this](const QString& text) { context_.dialogs.information(text); };
    hooks.progress = [this](int done, int total) {
        if (done == 1) progress_.start(total);
        progress_.step(done, total);
        showNewDocuments();
        context_.pump();
    };
    hooks.written = [this](const QString&, std::int64_t) { ++written_; };
    try {
        importXmlFolder(context_.conexFDB, reader_, edDirXML->text(), edDirXmlNFCe->text(), hooks);
    } catch (...) {
        showNewDocuments();
        throw;
    }
    showNewDocuments();
}

void TfrmImpXmlNFe_NFCE::showNewDocuments() {
    const std::vector<TreeNode>& documents = reader_.tree();
    for (; documentsShown_ < documents.size(); ++documentsShown_) {
        auto* item = new QTreeWidgetItem(trvwNFe, QStringList{documents[documentsShown_].text});
        item->setData(0, kDocumentIndexRole, qulonglong(documentsShown_));
        if (!documents[documentsShown_].children.empty()) item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
}

void TfrmImpXmlNFe_NFCE::fillDocument(QTreeWidgetItem* item) {
    if (item->parent() || item->childCount() > 0) return;
    const size_t index = item->data(0, kDocumentIndexRole).toULongLong();
    if (index < reader_.tree().size()) addChildren(item, reader_.tree()[index]);
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

}  // namespace kq::xml
