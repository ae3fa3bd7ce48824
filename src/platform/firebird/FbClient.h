#pragma once

// The pieces of the Firebird client library every part of this folder uses: the master interface, status
// objects that throw, reference holders and the engine's error text. Internal to kq_firebird.

#include <firebird/Interface.h>
#include <ibase.h>

#include <QString>
#include <memory>

namespace kq::firebird::detail {

Firebird::IMaster* master();
Firebird::IUtil* util();

// Releases (or disposes of) a client-library object when it goes out of scope.
struct Releaser {
    template <typename T> void operator()(T* object) const {
        if (!object) return;
        if constexpr (requires { object->release(); })
            object->release();
        else
            object->dispose();
    }
};
template <typename T> using Ref = std::unique_ptr<T, Releaser>;

// A status object for one call sequence; calls that fail throw Firebird::FbException.
class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    Firebird::ThrowStatusWrapper* operator&() { return &wrapper_; }

private:
    Firebird::IStatus* status_;
    Firebird::ThrowStatusWrapper wrapper_;
};

// The engine's message for a failed call, its lines joined with " - ": "Dynamic SQL Error - SQL error
// code = -204 - Table unknown - CLIENTES - At line 1, column 15".
QString statusText(const Firebird::FbException& error);

}  // namespace kq::firebird::detail
