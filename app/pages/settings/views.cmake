set(view_qml SettingsPage.qml)
set(view_sources settings_page.h settings_page.cpp)
