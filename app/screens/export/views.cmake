set(view_qml AttendanceExportDialog.qml)
set(view_sources attendance_export_dialog.h attendance_export_dialog.cpp)
