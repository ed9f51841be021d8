set(view_qml AttendanceExportDialog.qml AttendanceDialogs.qml)
set(view_sources attendance_export_dialog.h attendance_export_dialog.cpp)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/AttendanceDialogs.qml
  PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
