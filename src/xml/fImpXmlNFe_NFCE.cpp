/*
 * Runs the XML import window. The "IMPORTAR" button hands the two typed folders, context_.conexFDB
 * and the window's reader to importXmlFolder, and each progress call adds to the tree the
 * documents the reader has gathered so far. A top-level tree item holds only a document's text and
 * its index into reader_.tree(); its branches are built from that tree the first time the item is
 * expanded. documentsShown_ counts the top-level items already added, so it must return to zero
 * whenever the tree is cleared.
 */
#include "xml/fImpXmlNFe_NFCE.h"

#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/RunScope.h"
#include "ui/ToolContext.h"
#include "ui/UpperLineEdit.h"
#include "ui/WindowFrame.h"
#include "xml/XmlImportRun.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kq::xml {
namespace {

// The index into reader_.tree() of a top-level item, stored as qulonglong by showNewDocuments and
// read back by fillDocument.
constexpr int kDocumentIndexRole = Qt::UserRole;

// Copies every descendant of node below parent, depth first, one item per TreeNode; node's own
// text is not added, since parent already shows it.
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
    ui::centreOnScreen(*this);
}

TfrmImpXmlNFe_NFCE::~TfrmImpXmlNFe_NFCE() = default;

void TfrmImpXmlNFe_NFCE::buildWidgets() {
    using ui::named;
    QVBoxLayout* column = ui::borderlessFrame(*this, QStringLiteral("IMPORTAÇÃO ARQUIVOS NFE/NFCE"));
    edDirXML = named(new ui::UpperLineEdit(this), QStringLiteral("edDirXML"));
    ui::addLabelled(column, QStringLiteral("DIR. XML"), edDirXML);
    edDirXmlNFCe = named(new ui::UpperLineEdit(this), QStringLiteral("edDirXmlNFCe"));
    ui::addLabelled(column, QStringLiteral("DIR. XML SISTEMA"), edDirXmlNFCe);

    trvwNFe = named(new QTreeWidget(this), QStringLiteral("trvwNFe"));
    trvwNFe->setHeaderHidden(true);
    trvwNFe->setUniformRowHeights(true);
    column->addWidget(trvwNFe, 1);
    progress_ = ui::ProgressRow(column, this);

    btGerar = ui::button(QStringLiteral("btGerar"), QStringLiteral("IMPORTAR"), this);
    btClose = ui::button(QStringLiteral("btClose"), QStringLiteral("FECHAR"), this);
    ui::addButtonRow(column, {btGerar, btClose});
    resize(640, 560);
}

void TfrmImpXmlNFe_NFCE::btGerarClick() {
    // Clearing the tree deletes every item, so documentsShown_ drops to zero with it; otherwise
    // showNewDocuments would skip the new run's first documents.
    trvwNFe->clear();
    progress_.hide();  // shown again by the run's first file
    documentsShown_ = 0;
    const ui::RunScope running(*this, {btGerar, btClose});
    // The reader's cdsPag and cdsItens tables are emptied when this method leaves, whether the
    // import returns or throws; reader_.tree() is kept, because fillDocument still needs it.
    const auto emptyTables = qScopeGuard([this] {
        reader_.cdsPag().clear();
        reader_.cdsItens().clear();
    });
    ImportRunHooks hooks;
    hooks.message = [this](const QString& text) { context_.dialogs.warning(text); };
    hooks.progress = [this](int done, int total) {
        // done == 1 marks the run's first file, so the row is started once with the total before
        // its first step.
        if (done == 1) progress_.start(total);
        progress_.step(done, total);
        // Documents read so far are added before the events are pumped, so they appear while the
        // run goes on.
        showNewDocuments();
        context_.pump();
    };
    try {
        importXmlFolder(context_.conexFDB, reader_, edDirXML->text(), edDirXmlNFCe->text(), hooks);
    } catch (...) {
        // On a failed run, the documents read before the failure still reach the tree before the
        // exception is passed on.
        showNewDocuments();
        throw;
    }
    showNewDocuments();
}

void TfrmImpXmlNFe_NFCE::showNewDocuments() {
    const std::vector<TreeNode>& documents = reader_.tree();
    // Appends only what is new: with 3 items shown and 5 documents in the tree, it adds indices 3
    // and 4 and leaves documentsShown_ at 5.
    for (; documentsShown_ < documents.size(); ++documentsShown_) {
        auto* item = new QTreeWidgetItem(trvwNFe, QStringList{documents[documentsShown_].text});
        item->setData(0, kDocumentIndexRole, qulonglong(documentsShown_));
        // A document with branches gets an expand arrow though it has no child items yet, so that
        // expanding it reaches fillDocument.
        if (!documents[documentsShown_].children.empty()) item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
}

void TfrmImpXmlNFe_NFCE::fillDocument(QTreeWidgetItem* item) {
    // Only top-level items are filled, and only once; a child item or an item already holding
    // children returns at once.
    if (item->parent() || item->childCount() > 0) return;
    const size_t index = item->data(0, kDocumentIndexRole).toULongLong();
    // The stored index is checked against the current tree; an index past its end leaves the item
    // empty.
    if (index < reader_.tree().size()) addChildren(item, reader_.tree()[index]);
    // Once filled, an item left without children loses its arrow.
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

}  // namespace kq::xml
