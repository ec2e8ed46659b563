// The scene file to interchange text translation (/t /3).
#pragma once

// Reads the scene file in drawingHandle record by record and writes one text
// section per record to textHandle, then "EOF". NULDATA records and records
// of no known kind get no section. Returns 1 on success, 0 with errorFlag set.
int sceneToText();
