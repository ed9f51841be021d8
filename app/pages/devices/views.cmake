set(view_qml AllDevicesPage.qml SavedDeviceCard.qml FoundDeviceCard.qml)
set(view_sources all_devices_model.h all_devices_model.cpp)
