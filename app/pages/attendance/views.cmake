set(view_qml
  AttendancePage.qml AttendanceFilters.qml AttendanceTableFrame.qml AttendanceTableRow.qml
  AttendanceScansTable.qml AttendanceSummaryTable.qml PersonCell.qml DateRangeDialog.qml)
set(view_sources
  attendance_page.h attendance_page.cpp
)
