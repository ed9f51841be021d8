# The common controls of the Vantiro QML module. The module's CMakeLists includes this file and
# passes both lists to qt_add_qml_module; paths are relative to app/ui/.
set(VANTIRO_CONTROLS_QML)
set(VANTIRO_CONTROLS_SOURCES)
