#pragma once

namespace win32 {
// COM for the UI thread as a single-threaded apartment, for as long as the object lives (the
// file dialogs and the credential store rely on it).
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool _initialised = false;
};
} // namespace win32
