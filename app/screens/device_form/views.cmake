set(view_qml DeviceFormScreen.qml DeviceFormOverlay.qml DeviceForms.qml)
set(view_sources device_form_model.h device_form_model.cpp)
# One way for every screen to open the form and adopt what it saved.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/DeviceForms.qml
  PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
