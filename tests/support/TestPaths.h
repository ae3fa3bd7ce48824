#pragma once

#include <QString>

namespace kq::test {

// The shared reference folder beside the project (schemas, samples), or empty when it is absent.
QString sharedDir();
// A file under the shared reference folder, or empty when the folder or the file is absent.
QString sharedFile(const QString& relativePath);
// The build folder, where tests leave pictures and reports for people to look at.
QString buildDir();

}  // namespace kq::test
