#pragma once

#include <QChar>
#include <QString>

namespace kq::paths {

// Turns a path as the suite writes it ("C:\KQ\ESTOQUE") into a path of this machine. On Windows the path is
// used as it is. Elsewhere the drive letter becomes its mapped folder, backslashes become slashes and each
// component is looked up without regard to case among what exists on disk (the first match in name order,
// an exact match preferred); from the first component that does not exist on, the rest is kept as written,
// so a new file or folder can be created under it. A path that already starts with "/" is only case-resolved,
// and a relative path is resolved against the current folder.
QString toLocal(const QString& windowsPath);

// The folder that stands for a drive letter (default: $HOME/kq/<letter in lower case>). Used only off Windows.
void setDriveFolder(QChar drive, const QString& folder);
QString driveFolder(QChar drive);
// Forgets every folder set, back to the defaults.
void resetDriveFolders();

// folder + "\" + name, without doubling a backslash at the joint; either part may be empty.
QString joinWindows(const QString& folder, const QString& name);
// `name` (written with "\") under `folder` in the folder's own form: joined as joinWindows does for a suite path,
// with "/" throughout for a path of this machine ("/opt/kq/bin" + "Schemas\ve200" = "/opt/kq/bin/Schemas/ve200").
QString joinUnder(const QString& folder, const QString& name);

}  // namespace kq::paths
