#pragma once

// What the programs print for --version: the project's version and, for a build from a git
// checkout, the commit, e.g. "0.1.0 (git 1a2b3c4d5e6f)".
const char* vantiroVersion();
