#pragma once

#include "dfe/CertA1.h"
#include "dfe/MdfeBuilder.h"
#include "dfe/WsClient.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kq::dfe {

// The answer retMDFe of the synchronous reception and its protocol protMDFe, when there is one.
struct MdfeAnswer {
    QString tpAmb, cUF, verAplic, cStat, xMotivo;
    QString protocolStatus, protocolReason, protocol, received, message;  // from protMDFe/infProt, infFisco
    QByteArray protocolElement;   // protMDFe as the authorised manifest keeps it
    bool authorised() const { return protocolStatus == QLatin1String("100"); }
    // The manifest's own status and reason: the protocol's when there is one, the answer's otherwise.
    QString status() const { return protocolStatus.isEmpty() ? cStat : protocolStatus; }
    QString reason() const { return protocolStatus.isEmpty() ? xMotivo : protocolReason; }
};

// Reads retMDFe; throws kq::Error in Portuguese when the text is not that answer.
MdfeAnswer readMdfeAnswer(const QByteArray& retMDFe);

// The lines the manifest window shows for a send. There is no receipt in the synchronous reception: its
// line stays empty.
QStringList mdfeAnswerLines(const MdfeAnswer& answer);

// The authorised manifest: mdfeProc with the signed MDFe and protMDFe.
QByteArray mdfeProc(const QByteArray& signedMdfe, const QByteArray& protocolElement);

// What one send gave.
struct MdfeSubmission {
    MdfeDocument document;
    QByteArray signedXml;
    WsCall call;
    MdfeAnswer answer;
    QString keptFile;   // "<key>-mdfe.xml" in the save folder; empty when the manifest was not authorised
};

// Signs with the client's certificate and validates against the settings' schema folder (when validation is
// on); throws kq::Error naming the field at fault, before anything is sent.
QByteArray signedMdfe(WsClient& client, const MdfeDocument& document);

// Signs, validates and posts the manifest to the synchronous reception of the state of its key; an
// authorised manifest is kept as mdfeProc in `saveFolder` (nothing is kept when it is empty).
MdfeSubmission sendMdfe(WsClient& client, const MdfeDocument& document, const QString& saveFolder);

}  // namespace kq::dfe
