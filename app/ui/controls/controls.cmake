# The common controls of the Vantiro QML module. The module's CMakeLists includes this file and
# passes both lists to qt_add_qml_module; paths are relative to app/ui/.
set(VANTIRO_CONTROLS_QML
  controls/AppCard.qml
  controls/AuthBadge.qml
  controls/ButtonBase.qml
  controls/ChoicePill.qml
  controls/ConfirmDialog.qml
  controls/DBackdrop.qml
  controls/DButton.qml
  controls/DCardHeader.qml
  controls/DChip.qml
  controls/DDashedRect.qml
  controls/DEmpty.qml
  controls/DFocusRing.qml
  controls/DGlass.qml
  controls/DGrid.qml
  controls/DIcon.qml
  controls/DKpi.qml
  controls/DLegendRow.qml
  controls/DPage.qml
  controls/DPageHeader.qml
  controls/DSearch.qml
  controls/DSegmented.qml
  controls/DShadow.qml
  controls/DSpinner.qml
  controls/DSplit.qml
  controls/DeviceImage.qml
  controls/Dialogs.qml
  controls/ErrorView.qml
  controls/FaceAvatar.qml
  controls/FieldLabel.qml
  controls/GlassPanel.qml
  controls/GradientButton.qml
  controls/IconTile.qml
  controls/InkButton.qml
  controls/InkSegmented.qml
  controls/InputField.qml
  controls/MeterRow.qml
  controls/PickerPopup.qml
  controls/PillToggle.qml
  controls/ScanRow.qml
  controls/ScreenDialog.qml
  controls/SectionLabel.qml
  controls/SegmentRow.qml
  controls/SoftButton.qml
  controls/SquareButton.qml
  controls/StaleNotice.qml
  controls/StatusPill.qml
  controls/Toast.qml
)
set(VANTIRO_CONTROLS_SOURCES
  controls/control_rules.h controls/control_rules.cpp
  controls/face_image.h controls/face_image.cpp
  controls/face_reload.h
  controls/shadow_images.h controls/shadow_images.cpp
)
# One set of dialog and toast functions for the whole window.
set_source_files_properties(controls/Dialogs.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
# Qt 6.4's generated type registrations include headers by file name alone.
include_directories(${CMAKE_CURRENT_LIST_DIR})
