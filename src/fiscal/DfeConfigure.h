#pragma once

#include "fiscal/DfeSettingsStore.h"
#include "fiscal/DfeVariant.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace kq::dfe {
class DfeComponent;
}

namespace kq::fiscal {

// What configuring the component could not do as the settings asked.
struct DfeConfigureOutcome {
    // One line per library or connection type chosen that this build lacks; the component kept its own.
    QStringList unavailableChoices;
};

// Configures the component from the window's settings values, as reading the settings does: certificate,
// then the libraries (after unloading the certificate held), then every other setting the window feeds, then
// the window's fixed settings. The values are brought back in line with the component: the library lists show
// the libraries it kept, and an empty "Aguardar", "Tentativas" or "Intervalo" shows its current value.
// A list position outside its list and a state not in the state list leave the component's value as it is
// (the state is given empty text).
DfeConfigureOutcome configureDfeComponent(DfeVariant variant, DfeSettingsValues& values, dfe::DfeComponent& component,
                                          const QDate& today = QDate::currentDate());

// Gives the component the certificate of `values`: its file, password and serial number.
void applyCertificate(const DfeSettingsValues& values, dfe::DfeComponent& component);

// Sets the library lists' positions from the component (what it kept).
void refreshLibraryValues(DfeSettingsValues& values, const dfe::DfeComponent& component);
// Whether the secure-connection type list can be used with the component's HTTP library.
bool sslTypeSelectable(const dfe::DfeComponent& component);

// Sets one library from its list's position, as a change of that list does. Answers the line to show when
// this build lacks the choice; empty otherwise.
QString chooseLibrary(const QString& control, int position, dfe::DfeComponent& component);

// The settings the correction-letter window applies once after it reads its settings when it opens; saving
// the settings reads them again and so replaces them. Nothing for the other windows.
void applyOpeningSettings(DfeVariant variant, dfe::DfeComponent& component,
                          const QString& programFolder = dfeProgramFolder());

// The folder of the month under `folder`, where the component keeps the files of documents of that month.
QString monthFolder(const QString& folder, const QDate& date);

// What the CT-e window's mail component is configured with.
struct DfeMailSettings {
    QString host;
    QString port;
    QString user;
    QString password;
    QString from;
    QString fromName;
    bool fullSsl = false;
    bool autoTls = false;
    bool readingConfirmation = false;
    bool sendInThread = false;
};
DfeMailSettings dfeMailSettings(const DfeSettingsValues& values);

}  // namespace kq::fiscal
