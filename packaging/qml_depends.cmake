# Run by cpack before it makes the package: adds the Debian packages of the toolkit's QML modules
# that the program's QML imports, as the import scanner finds them, to the package's Depends.
# At packaging time rather than at configure time, so that a new import is never missed.
execute_process(
  COMMAND ${CPACK_VANTIRO_QMLIMPORTSCANNER} -rootPath ${CPACK_VANTIRO_QML_SOURCES}
          -importPath ${CPACK_VANTIRO_QT_QML_DIR}
  OUTPUT_VARIABLE imports
  RESULT_VARIABLE scan_result)
if(NOT scan_result EQUAL 0)
  message(FATAL_ERROR "qmlimportscanner failed: ${scan_result}")
endif()

set(qmldirs)
string(JSON count LENGTH "${imports}")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  # Modules of other platforms' styles and the program's own module have no path here.
  string(JSON path ERROR_VARIABLE no_path GET "${imports}" ${i} path)
  if(NOT no_path AND path MATCHES "^${CPACK_VANTIRO_QT_QML_DIR}/")
    list(APPEND qmldirs ${path}/qmldir)
  endif()
endforeach()

execute_process(COMMAND dpkg-query --search ${qmldirs}
  OUTPUT_VARIABLE owners
  RESULT_VARIABLE query_result)
if(NOT query_result EQUAL 0)
  message(FATAL_ERROR "no Debian package holds some of the QML modules: ${qmldirs}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${owners}")
set(packages)
foreach(line IN LISTS lines)
  # "qml6-module-qtquick:amd64: /usr/lib/..." names the package before its architecture.
  string(REGEX REPLACE ":.*$" "" package "${line}")
  list(APPEND packages ${package})
endforeach()
list(REMOVE_DUPLICATES packages)
list(SORT packages)
list(JOIN packages ", " qml_packages)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, ${qml_packages}")
