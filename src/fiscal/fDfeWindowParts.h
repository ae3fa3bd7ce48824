#pragma once

#include <QByteArray>
#include <QString>

class QBoxLayout;
class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace kq::dfe {
class DfeComponent;
}

namespace kq::fiscal {

class TXmlResposta;

// The response memos and the response viewer of a fiscal window, created as children of `parent` with the
// object names the windows share; the window places them.
class DfeResponses {
public:
    explicit DfeResponses(QWidget* parent);

    // What the viewer shows after a status query: the complete return of the web service, or its body.
    enum class Shown { CompleteReturn, Body };

    // Runs the status query through the component and fills the memos: MemoResp the body, memoRespWS the
    // complete return, the viewer the chosen one (with the "Empresa: " line of `firstIssuerName`), and
    // MemoDados the status lines. A failing request throws and leaves every memo as it was. `trigger`, the
    // button that asked, stays disabled meanwhile: the window is repainted during the request, and a second
    // click would otherwise start a query inside the first.
    void consultarStatus(QWidget& trigger, dfe::DfeComponent& component, Shown shown, const QString& firstIssuerName);
    // Appends a line of the component's log to memoLog.
    void addLog(const QString& line);

    QPlainTextEdit* MemoResp;
    QPlainTextEdit* memoRespWS;
    QPlainTextEdit* MemoDados;
    QPlainTextEdit* memoLog;
    TXmlResposta* WBResposta;
};

// A labelled edit added to a form; what is typed turns into upper case.
QLineEdit* addEdit(QFormLayout* form, const QString& objectName, const QString& caption);
// A button whose work comes with the sending of the events: present, disabled, with a tooltip that says so.
QPushButton* pendingEventButton(const QString& objectName, const QString& caption, QWidget* parent);
// A button with its object name and caption.
QPushButton* button(const QString& objectName, const QString& caption, QWidget* parent);
// A read-only memo.
QPlainTextEdit* memo(const QString& objectName, QWidget* parent);

}  // namespace kq::fiscal
