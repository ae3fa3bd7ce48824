#pragma once

#include "dfe/WsTypes.h"

#include <QByteArray>
#include <QStringList>
#include <functional>

namespace kq::dfe {
class DfeComponent;
}

namespace kq::fiscal {

// What a status query gives the windows' response memos.
struct StatusQueryAnswer {
    QByteArray retWS;      // the answer element (the response body)
    QByteArray retornoWS;  // the complete return of the web service, SOAP envelope included
    QStringList dados;     // the lines for MemoDados
};

// The document whose status the component asks: its model, the NFC-e for the NF-e component set to
// model 65.
dfe::DocKind statusDocKind(const dfe::DfeComponent& component);

// Asks the status of the web services through the component's client with its current settings. The request
// is checked against its published schema before it is sent; when the schema folder does not exist (the
// published schemas do not ship with the program) the check is skipped and `log` is told so, naming the folder.
// Throws kq::Error when the request fails or the answer is not a status answer.
StatusQueryAnswer runStatusQuery(dfe::DfeComponent& component, const std::function<void(const QString&)>& log = {});

}  // namespace kq::fiscal
