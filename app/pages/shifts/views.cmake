set(view_qml
  ShiftsPage.qml
  ShiftCard.qml
  DeleteShiftDialog.qml
)
set(view_sources
  shifts_page.h shifts_page.cpp
)
