#pragma once

#include <QString>
#include <functional>

class QPlainTextEdit;
class QWidget;

namespace kq::dfe {
class DfeComponent;
}

namespace kq::fiscal {

class XmlResponseView;

// The response memos and the response viewer of a fiscal window, created as children of `parent` with the
// object names the windows share; the window places them.
class DfeResponses {
public:
    explicit DfeResponses(QWidget* parent);

    // What the viewer shows after a status query: the complete return of the web service, or its body.
    enum class Shown { CompleteReturn, Body };

    // Runs the status query through the component and fills the memos: MemoResp the body, memoRespWS the
    // complete return, the viewer the chosen one (with the "Empresa: " line of `firstIssuerName`), and
    // MemoDados the status lines. A failing request throws and leaves every memo as it was. The request runs
    // on a thread of its own while the windows are repainted and the progress window shows what it does;
    // `trigger`, the button that asked, stays disabled, the window cannot be closed and the user's input is
    // dropped meanwhile.
    void consultarStatus(QWidget& trigger, dfe::DfeComponent& component, Shown shown, const QString& firstIssuerName);
    // Run before each status query (the window gives the component what its settings panel shows).
    std::function<void()> beforeQuery;

    // Appends a line of the component's log to memoLog (from any thread).
    void addLog(const QString& line);

    QPlainTextEdit* MemoResp;
    QPlainTextEdit* memoRespWS;
    QPlainTextEdit* MemoDados;
    QPlainTextEdit* memoLog;
    XmlResponseView* WBResposta;
};

}  // namespace kq::fiscal
