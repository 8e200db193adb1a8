// The test programs' precompiled header is made for this file and used by all of them
// (cmake/QelTargets.cmake); the file itself adds nothing to any program.
