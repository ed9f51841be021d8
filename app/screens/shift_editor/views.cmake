set(view_qml
  ShiftBadge.qml
  ShiftPickerField.qml
  ShiftChooserSheet.qml
  MinuteStepper.qml
  StepperRow.qml
  TimePickerPopup.qml
  ShiftEditorScreen.qml
  AssignShiftDialog.qml
  PeoplePickerDialog.qml
  ShiftFlows.qml
)
set(view_sources
  shift_choices.h shift_choices.cpp
  shift_editor.h shift_editor.cpp
  assign_shift_dialog.h assign_shift_dialog.cpp
  people_picker_dialog.h people_picker_dialog.cpp
)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ShiftFlows.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
