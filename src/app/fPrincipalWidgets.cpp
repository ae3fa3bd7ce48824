/*
 * Builds the main window's controls from the button table specs_ and connects them. buildWidgets
 * creates the two tab pages, the migration panel, the bottom panel and the tray menu. buildPage
 * and buildMigrationPanel place one button per grid cell or slot, using the matching spec, or a
 * disabled blank button when none matches. makeButton records each button that has a spec in
 * buttons_ under its object name. wireButtons must run after buildWidgets, because it finds those
 * buttons and the tray items in trayActions_ by name and connects them either to the window's own
 * handlers or to launch.
 */
#include "app/fPrincipal.h"

#include "ui/Controls.h"
#include "ui/Guarded.h"
#include "ui/UpperLineEdit.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>

namespace kq::app {

namespace {

// Grid sizes are in pixels. Three columns of 265 make the grid 795 wide, and nine rows of 49 make
// it 441 tall starting at y = 2, so it ends at 443, inside the 471 pixels of the tab area.
constexpr int kButtonWidth = 265;
constexpr int kButtonHeight = 49;
constexpr int kMigrationButtonHeight = 22;
constexpr int kRows = 9;
constexpr int kColumns = 3;
// The migration panel stacks 20 slots of 22 pixels, 440 in all, in one column.
constexpr int kMigrationButtons = 20;
constexpr int kPageHeight = 471;
constexpr int kPageLeft = 4;
constexpr int kPageTop = 2;

// The tool buttons' captions: bold, in a narrow face where the machine has one, at the given size unless the
// caption would be cut, then as large as fits the button.
QFont captionFont(int pointSize, const QString& caption, int width) {
    QFont font = ui::boldFont(pointSize);
    // Families are tried in list order. The base font's own family comes last, so a machine with
    // none of the narrow faces still gets the bold base font.
    font.setFamilies({QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow"),
                      QStringLiteral("DejaVu Sans Condensed"), font.family()});
    constexpr int kPadding = 10;
    // Shrinks one point per pass until the caption fits the width less 10 pixels, never going
    // below 8 points. For example, at 19 points a caption measuring 280 pixels on a 265 button
    // (255 usable) loses a point per pass until it measures 255 or less, or the size reaches 8. An
    // empty caption measures 0 and keeps its size.
    while (font.pointSize() > 8 && QFontMetrics(font).horizontalAdvance(caption) > width - kPadding)
        font.setPointSize(font.pointSize() - 1);
    return font;
}

// The access code is masked with "#", whatever the style's own password character.
class HashMaskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // Only the password-character hint is changed; every other hint goes to the wrapped style
        // unchanged.
        if (hint == SH_LineEdit_PasswordCharacter) return '#';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

// A null entry yields a disabled, captionless button that is not registered, so the grid has no
// gaps. A spec'd button is enabled only when it has an action, is not NeverEnabled and is not
// loginFileOnly.
QPushButton* TfrmPrincipal::makeButton(QWidget* parent, const ButtonSpec* entry, int pointSize) {
    auto* button = new QPushButton(parent);
    button->setFont(captionFont(pointSize, entry ? entry->caption : QString(), kButtonWidth));
    // Buttons never take keyboard focus, so a click leaves the focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    if (!entry) {
        button->setEnabled(false);
        return button;
    }
    button->setObjectName(entry->objectName);
    button->setText(entry->caption);
    button->setEnabled(entry->role != ButtonRole::NeverEnabled && entry->hasAction() && !entry->loginFileOnly);
    if (entry->role == ButtonRole::Tool && !entry->hasAction())
        ui::markNotYetAvailable(button, QStringLiteral("Esta ferramenta"));
    // QHash::insert replaces an earlier button stored under the same object name, so only the last
    // one is found later.
    buttons_.insert(entry->objectName, button);
    return button;
}

// Rows and columns count from 1. For each cell, the last spec in specs_ with that page, row and
// column wins. For example, row 2, column 3 sits at x = 4 + 2*265 = 534 and y = 2 + 1*49 = 51.
// Captions start at 19 points.
void TfrmPrincipal::buildPage(QWidget* page, ButtonPage which) {
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const ButtonSpec* entry = nullptr;
            for (const auto& s : specs_)
                if (s.page == which && s.row == row && s.column == column) entry = &s;
            QPushButton* button = makeButton(page, entry, 19);
            button->setGeometry(kPageLeft + (column - 1) * kButtonWidth, kPageTop + (row - 1) * kButtonHeight,
                                kButtonWidth, kButtonHeight);
        }
    }
}

// The panel covers the middle column of page two (x = 4 + 265 = 269). A Migration spec's row is
// its slot from 1 to 20, and its column is ignored. The last matching spec wins, and captions
// start at 15 points.
void TfrmPrincipal::buildMigrationPanel() {
    pnlMigra = ui::named(new QWidget(tbsPg02), QStringLiteral("pnlMigra"));
    pnlMigra->setAutoFillBackground(true);
    pnlMigra->setFocusPolicy(Qt::StrongFocus);
    pnlMigra->setGeometry(kPageLeft + kButtonWidth, kPageTop, kButtonWidth, kMigrationButtons * kMigrationButtonHeight);
    for (int order = 1; order <= kMigrationButtons; ++order) {
        const ButtonSpec* entry = nullptr;
        for (const auto& s : specs_)
            if (s.page == ButtonPage::Migration && s.row == order) entry = &s;
        QPushButton* button = makeButton(pnlMigra, entry, 15);
        // Slot positions run down from the panel's top: slot 1 at y = 0, slot 20 at y = 19*22 =
        // 418.
        button->setGeometry(0, (order - 1) * kMigrationButtonHeight, kButtonWidth, kMigrationButtonHeight);
    }
    // The panel starts hidden; openWindow also hides it before it shows a Migration window.
    pnlMigra->hide();
}

void TfrmPrincipal::buildBottomPanel() {
    pnlAjusBanco = ui::named(new QWidget(this), QStringLiteral("pnlAjusBanco"));
    // The panel fills the window below the tab area, from y = 471 to the bottom. width() and
    // height() are read here, so the window must already have its final size.
    pnlAjusBanco->setGeometry(0, kPageHeight, width(), height() - kPageHeight);

    lbAjusDBF = ui::named(new QLabel(pnlAjusBanco), QStringLiteral("lbAjusDBF"));
    lbAjusDBF->setFont(ui::boldFont(14));
    lbAjusDBF->setGeometry(8, 4, 500, 30);

    lbAjusteHost = ui::named(new QLabel(pnlAjusBanco), QStringLiteral("lbAjusteHost"));
    lbAjusteHost->setFont(ui::boldFont(10));
    lbAjusteHost->setGeometry(8, 38, 500, 26);

    edCamDBF = ui::named(new ui::UpperLineEdit(pnlAjusBanco), QStringLiteral("edCamDBF"));
    edCamDBF->setFont(ui::boldFont(11));
    edCamDBF->setGeometry(150, 6, 360, 28);
    // QWidget::setStyle does not take ownership, so the style is parented to the line edit and is
    // deleted along with it.
    auto* maskStyle = new HashMaskStyle;
    maskStyle->setParent(edCamDBF);
    edCamDBF->setStyle(maskStyle);

    edHostFDB = ui::named(new ui::UpperLineEdit(pnlAjusBanco), QStringLiteral("edHostFDB"));
    edHostFDB->setFont(ui::boldFont(11));
    edHostFDB->setGeometry(170, 37, 340, 28);

    spConfCamDBF = ui::button(QStringLiteral("spConfCamDBF"), QStringLiteral("CONFIRMAR"), pnlAjusBanco);
    spConfCamDBF->setFont(ui::boldFont(10));
    spConfCamDBF->setGeometry(518, 6, 130, 28);

    spDesisCamDBF = ui::button(QStringLiteral("spDesisCamDBF"), QStringLiteral("DESISTIR"), pnlAjusBanco);
    spDesisCamDBF->setFont(ui::boldFont(10));
    spDesisCamDBF->setGeometry(518, 37, 130, 28);

    spFechar = ui::button(QStringLiteral("spFechar"), QStringLiteral("FECHAR"), pnlAjusBanco);
    spFechar->setFont(ui::boldFont(16));
    spFechar->setGeometry(656, 6, 145, 59);
}

void TfrmPrincipal::buildTray() {
    TrayIcon = ui::named(new QSystemTrayIcon(style()->standardIcon(QStyle::SP_ComputerIcon), this),
                         QStringLiteral("TrayIcon"));
    pMenuTray = ui::named(new QMenu(this), QStringLiteral("pMenuTray"));
    // The item's object name (X1, C1 and so on) is its key in trayActions_, which wireButtons
    // uses. The separators are named but not stored.
    const auto addItem = [this](const char* name, const QString& caption) {
        QAction* action = pMenuTray->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        trayActions_.insert(action->objectName(), action);
        return action;
    };
    addItem("X1", QStringLiteral("XHARBOUR"));
    addItem("C1", QStringLiteral("CONSOLE DBF"));
    addItem("C2", QStringLiteral("CONSOLE FDB"));
    pMenuTray->addSeparator()->setObjectName(QStringLiteral("N1"));
    addItem("G1", QStringLiteral("GERADOR DE VERSÃO"));
    pMenuTray->addSeparator()->setObjectName(QStringLiteral("N2"));
    addItem("F2", QStringLiteral("FECHA CONEXAO BD"));
    addItem("R1", QStringLiteral("REINICIA CONEXÃO BD"));
    pMenuTray->addSeparator()->setObjectName(QStringLiteral("N3"));
    addItem("F1", QStringLiteral("FINALIZAR PROGRAMA"));
    TrayIcon->setContextMenu(pMenuTray);
}

void TfrmPrincipal::buildWidgets() {
    pgPrincipal = ui::named(new QTabWidget(this), QStringLiteral("pgPrincipal"));
    pgPrincipal->setGeometry(0, 0, width(), kPageHeight);

    // The tab pages are created without a parent; addTab reparents them to the tab widget.
    tbsPg01 = new QWidget;
    tbsPg01->setObjectName(QStringLiteral("tbsPg01"));
    buildPage(tbsPg01, ButtonPage::User);
    pgPrincipal->addTab(tbsPg01, QStringLiteral("PAG. 01 (USUARIO)"));

    tbsPg02 = new QWidget;
    tbsPg02->setObjectName(QStringLiteral("tbsPg02"));
    // Page two's grid sits on pnlPg02, which starts disabled. The migration panel is its sibling
    // on tbsPg02, created after it and so stacked above it, so disabling pnlPg02 leaves the
    // migration buttons alone.
    pnlPg02 = ui::named(new QWidget(tbsPg02), QStringLiteral("pnlPg02"));
    pnlPg02->setGeometry(0, 0, width(), kPageHeight);
    pnlPg02->setEnabled(false);
    buildPage(pnlPg02, ButtonPage::Support);
    buildMigrationPanel();
    pgPrincipal->addTab(tbsPg02, QStringLiteral("PAG. 02 (ZENT)"));

    buildBottomPanel();
    buildTray();
}

// Builtin buttons go to the window's own handlers, looked up by object name. All other buttons
// call launch with their spec. Specs without a button and buttons without an action are skipped.
// The lambdas hold references into specs_, so specs_ must not be resized or reordered after this
// runs.
void TfrmPrincipal::wireButtons() {
    const QHash<QString, std::function<void()>> builtins{
        {QStringLiteral("spMigra"), [this] { spMigraClick(); }},
        {QStringLiteral("spCancMigra"), [this] { spCancMigraClick(); }},
        {QStringLiteral("spTaskBar"), [this] { spTaskBarClick(); }},
        {QStringLiteral("spConfFDB"), [this] { spConfFDBClick(); }},
        {QStringLiteral("spConfAcessoDBF"), [this] { spConfAcessoDBFClick(); }},
    };
    for (const auto& entry : specs_) {
        QPushButton* button = buttons_.value(entry.objectName);
        if (!button || !entry.hasAction()) continue;
        if (entry.role == ButtonRole::Builtin)
            ui::connectGuarded(button, &QPushButton::clicked, this, dialogs_, builtins.value(entry.objectName));
        else
            ui::connectGuarded(button, &QPushButton::clicked, this, dialogs_, [this, &entry] { launch(entry); });
    }
    // Each tray item mirrors a button spec found by object name, taking the last one with that
    // name. The item is enabled only when the spec exists and has an action, and it then launches
    // that spec exactly as the button does.
    const auto wireTray = [this](const char* item, const char* buttonName) {
        QAction* action = trayActions_.value(QString::fromLatin1(item));
        const ButtonSpec* entry = nullptr;
        for (const auto& s : specs_)
            if (s.objectName == QLatin1String(buttonName)) entry = &s;
        action->setEnabled(entry && entry->hasAction());
        if (entry) ui::connectGuarded(action, &QAction::triggered, this, dialogs_, [this, entry] { launch(*entry); });
    };
    wireTray("X1", "spRegDelphiXHarbour");
    wireTray("C1", "spConsoleDBF");
    wireTray("C2", "spConsoleFDB");
    wireTray("G1", "spGeradoVersao");
    // These three tray items have no button spec. They call logic_.closeDbf, logic_.reopenDbf and
    // finalizarPrograma directly.
    ui::connectGuarded(trayActions_.value(QStringLiteral("F2")), &QAction::triggered, this, dialogs_,
                       [this] { logic_.closeDbf(); });
    ui::connectGuarded(trayActions_.value(QStringLiteral("R1")), &QAction::triggered, this, dialogs_,
                       [this] { logic_.reopenDbf(); });
    ui::connectGuarded(trayActions_.value(QStringLiteral("F1")), &QAction::triggered, this, dialogs_,
                       [this] { finalizarPrograma(); });

    ui::connectGuarded(spConfCamDBF, &QPushButton::clicked, this, dialogs_, [this] { spConfCamDBFClick(); });
    ui::connectGuarded(edCamDBF, &QLineEdit::returnPressed, this, dialogs_, [this] { edCamDBFReturn(); });
    ui::connectGuarded(spDesisCamDBF, &QPushButton::clicked, this, dialogs_, [this] { spDesisCamDBFClick(); });
    ui::connectGuarded(spFechar, &QPushButton::clicked, this, dialogs_, [this] { spFecharClick(); });
    ui::connectGuarded(pgPrincipal, &QTabWidget::currentChanged, this, dialogs_,
                       [this](int index) { pgPrincipalChange(index); });
    // Only a double click on the tray icon acts; other activation reasons are ignored. This
    // connection is a plain connect, so runGuarded wraps the handler instead.
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick) ui::runGuarded(dialogs_, [this] { TrayIconDblClick(); });
    });
}

}  // namespace kq::app
