#pragma once
// Resolver codes to errno values, so that an open failure carries one kind of code on this platform.

// resolverCode: getaddrinfo's result; systemError: errno after it (for EAI_SYSTEM).
int NameErrno(int resolverCode, int systemError);
