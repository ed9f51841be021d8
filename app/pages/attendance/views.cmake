set(view_qml
  AttendancePage.qml AttendanceFilters.qml AttendanceTableFrame.qml AttendanceTableRow.qml
  AttendanceScansTable.qml AttendanceSummaryTable.qml PersonCell.qml DateRangeDialog.qml)
set(view_sources
  attendance_page.h attendance_page.cpp
  attendance_presets.h attendance_presets.cpp
  attendance_source.h attendance_source.cpp
  record_rows_model.h
  attendance_table_models.h attendance_table_models.cpp
)
