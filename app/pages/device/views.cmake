set(view_qml DevicePage.qml)
set(view_sources device_page.h device_page.cpp)
