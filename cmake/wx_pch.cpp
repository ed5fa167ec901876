// Anchor of the shared precompiled wx header.
