#include "com_apartment.h"

#include <objbase.h>

win32::ComApartment::ComApartment()
{
    // S_FALSE (already initialised on this thread) also needs its matching uninitialise.
    _initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

win32::ComApartment::~ComApartment()
{
    if (_initialised)
        CoUninitialize();
}
