#include "ui/UpperLineEdit.h"
#include "ui/UpperTextEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>

namespace {

enum class Route { Keys, Paste, MenuPaste, InputMethod, Drop };
enum class Field { Line, Memo };

// What the test needs of either field: its text, where the cursor is, undo, and a point on its text line.
struct FieldUnderTest {
    std::unique_ptr<kq::ui::UpperLineEdit> line;
    std::unique_ptr<kq::ui::UpperTextEdit> memo;

    explicit FieldUnderTest(Field kind) {
        if (kind == Field::Line)
            line = std::make_unique<kq::ui::UpperLineEdit>();
        else
            memo = std::make_unique<kq::ui::UpperTextEdit>();
        widget()->resize(400, 60);
        widget()->show();
    }
    QWidget* widget() const { return line ? static_cast<QWidget*>(line.get()) : memo.get(); }
    // Where drops and key events land.
    QWidget* target() const { return line ? static_cast<QWidget*>(line.get()) : memo->viewport(); }
    QString text() const { return line ? line->text() : memo->toPlainText(); }
    int cursor() const { return line ? line->cursorPosition() : memo->textCursor().position(); }
    void start(const QString& text, int position) {
        if (line) {
            line->setText(text);
            line->setCursorPosition(position);
            return;
        }
        memo->setPlainText(text);
        QTextCursor c = memo->textCursor();
        c.setPosition(position);
        memo->setTextCursor(c);
    }
    void undo() {
        if (line)
            line->undo();
        else
            memo->undo();
    }
    // A point of the target whose cursor position is `position`.
    QPoint pointAt(int position) const {
        if (memo) {
            QTextCursor c(memo->document());
            c.setPosition(position);
            return memo->cursorRect(c).center();
        }
        for (int x = 0; x < line->width(); ++x)
            if (line->cursorPositionAt(QPoint(x, line->height() / 2)) == position) return {x, line->height() / 2};
        return {};
    }
};

void deliver(FieldUnderTest& field, Route route, const QString& text) {
    QVERIFY(field.widget()->isVisible());
    switch (route) {
    case Route::Keys:
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, field.widget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        break;
    case Route::Paste:
        QApplication::clipboard()->setText(text);
        QTest::keyClick(field.widget(), Qt::Key_V, Qt::ControlModifier);
        break;
    case Route::MenuPaste: {
        QApplication::clipboard()->setText(text);
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(5, 5), field.target()->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(field.target(), &menuEvent);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction* paste = nullptr;
        const QString shortcut = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        for (QAction* action : menu->actions())
            if (action->text().endsWith(QLatin1Char('\t') + shortcut)) paste = action;
        QVERIFY(paste);
        paste->trigger();
        menu->close();
        break;
    }
    case Route::InputMethod: {
        // A composed letter arrives as a commit after its preedit (the dead key shown alone first).
        QInputMethodEvent preedit(text.left(1), {});
        QCoreApplication::sendEvent(field.widget(), &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(field.widget(), &commit);
        break;
    }
    case Route::Drop: {
        QMimeData mime;
        mime.setText(text);
        const QPoint at = field.pointAt(field.cursor());
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(field.target(), &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(field.target(), &drop);
        break;
    }
    }
}

}  // namespace

class TestUpperEdits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Whatever way text reaches an upper-case field, it lands upper case where the cursor was, the cursor
    // after it, and undo takes it back out.
    void textReachingTheFieldTurnsUpperCase_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("route");
        const std::pair<const char*, Field> fields[] = {{"line", Field::Line}, {"memo", Field::Memo}};
        const std::pair<const char*, Route> routes[] = {{"keys", Route::Keys},
                                                        {"paste", Route::Paste},
                                                        {"menu paste", Route::MenuPaste},
                                                        {"input method", Route::InputMethod},
                                                        {"drop", Route::Drop}};
        for (const auto& [fieldName, field] : fields)
            for (const auto& [routeName, route] : routes)
                QTest::addRow("%s, %s", fieldName, routeName) << int(field) << int(route);
    }
    void textReachingTheFieldTurnsUpperCase() {
        QFETCH(int, field);
        QFETCH(int, route);
        FieldUnderTest edit{Field(field)};
        const QString before = QStringLiteral("LIKE '%%'");
        edit.start(before, 7);

        deliver(edit, Route(route), QStringLiteral("feijão é ç"));
        if (QTest::currentTestFailed()) return;

        QCOMPARE(edit.text(), QStringLiteral("LIKE '%FEIJÃO É Ç%'"));
        QCOMPARE(edit.cursor(), 17);
        edit.undo();
        if (Route(route) == Route::Keys) {
            // Typing may be undone a word at a time; take the rest back too.
            for (int words = 0; words < 3 && edit.text() != before; ++words) edit.undo();
        }
        QCOMPARE(edit.text(), before);
    }

    // The memo keeps what the program puts in it (a statement from the history, a loaded file).
    void memoKeepsProgramText() {
        kq::ui::UpperTextEdit memo;
        memo.setPlainText(QStringLiteral("select * from produtos"));
        QCOMPARE(memo.toPlainText(), QStringLiteral("select * from produtos"));
    }

    // Shortcuts are not text: Ctrl+A selects all and types nothing.
    void memoLeavesShortcutsAlone() {
        kq::ui::UpperTextEdit memo;
        memo.setPlainText(QStringLiteral("abc"));
        QTest::keyClick(&memo, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(memo.textCursor().selectedText(), QStringLiteral("abc"));
    }
};

QTEST_MAIN(TestUpperEdits)
#include "tst_upperedits.moc"
