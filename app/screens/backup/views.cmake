set(view_qml
  BackupScreen.qml
  RestorePanel.qml
  BackupChoiceCard.qml
  BackupFigures.qml
  BackupNotice.qml
  BackupOptionSwitch.qml
  BackupOutcome.qml
  BackupProgressCard.qml)
set(view_sources
  job_progress.h job_progress.cpp
  backup_screen.h backup_screen.cpp
  restore_panel.h restore_panel.cpp)
