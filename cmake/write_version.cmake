# Writes OUTPUT, the definition of vantiroVersion(): VERSION, plus the commit of SOURCE_DIR
# when it is a git checkout. The file is replaced only when its text changes, so a build
# without a new commit recompiles nothing.
execute_process(
  COMMAND git -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
  OUTPUT_VARIABLE commit
  RESULT_VARIABLE git_result
  OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_QUIET)
set(text "${VERSION}")
if(git_result EQUAL 0 AND commit)
  string(APPEND text " (git ${commit})")
endif()
file(WRITE "${OUTPUT}.new"
  "#include \"app/version.h\"\n\nconst char* vantiroVersion()\n{\n    return \"${text}\";\n}\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
