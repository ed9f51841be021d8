set(view_qml SetupGuideScreen.qml SetupGuideSteps.qml SetupGuideDiagram.qml TroubleshootingEntry.qml)
set(view_sources)
