// A pipeline: an element that holds other elements and the connections
// between them, and stands as one element to the outside.
//
// Its sink pads are those of the inner element named by its "SinkElement"
// property, its source pads those of the element named by "SourceElement",
// so a pipeline can hold pipelines. It is filled in code (AddElement,
// Connect, properties) or from a pipe file (BuildPipe): a line-oriented
// command file that loads plug-ins, sets framework properties, creates
// elements, sets their properties, reads their configuration, nests other
// pipe files and connects pads. Whoever builds one sets its framework
// pointer first, then BuildPipe, then Initialize.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Types.h"
#include "framework/core/EObject.h"

namespace VCOM {

class EPipeline : public EObject {
 public:
  // Element indexes are positions in the element array, fixed when the
  // connection is made; pad numbers are looked at only by Initialize.
  struct Connection {
    Byte2Type m_b2SourceElement;
    Byte2Type m_b2SourcePad;
    Byte2Type m_b2SinkElement;
    Byte2Type m_b2SinkPad;
  };

  // "EObjectType", "Name", "SinkElement", "SourceElement", "SingleThreaded", null.
  static const char* const m_pachProperties[];

  // Pipe files nest at most this deep, so a file that names itself (or a
  // cycle of files) ends with an error instead of exhausting the stack.
  static constexpr int kMaxNesting = 32;
  // Elements one pipe file may make, its nested files included. A message
  // passes from element to element by calls nested as deep as the chain it
  // travels, so a longer chain could exhaust a thread's stack; real print
  // pipelines hold about a dozen.
  static constexpr int32_t kMaxPipeFileElements = 256;

  EPipeline();
  // Deletes every element in array order, then the connection records.
  ~EPipeline() override;

  // Initialises the elements in order, then links every connection; fixes
  // the sink element. 1, or 0 at the first failure.
  int Initialize() override;
  // Messages never arrive at a pipeline itself: 0.
  Byte4Type DataArrived(QObject* message, Byte2Type sinkPadIndex) override;
  // Run of the sink element.
  int Run() override;
  Byte2Type GetSinkPadCount() override;
  SINKPAD* GetSinkPad(Byte2Type index) override;
  Byte2Type GetSourcePadCount() override;
  SOURCEPAD* GetSourcePad(Byte2Type index) override;

  virtual int SetElementProperty(const char* elementName, const char* key, const char* value);
  virtual int GetElementProperty(const char* elementName, const char* key, char* buffer,
                                 Byte2Type size);
  virtual int GetElementProperty(const char* elementName, const char* key, Byte2Type* value);
  // Appends the element; on 1 the pipeline owns it, on 0 the caller still
  // does. Connections record element positions in 16 bits, so a pipeline
  // holds at most 65536 elements.
  virtual int AddElement(EObject* element);
  // Records a connection between two named elements; 0 when either name is
  // unknown or when the connection would close a cycle (a message pushed
  // into a cycle would travel round it for ever).
  virtual int Connect(const char* sourceName, Byte2Type sourcePad, const char* sinkName,
                      Byte2Type sinkPad);

  // Position of the first element whose "Name" equals the name.
  int FindElement(const char* name, Byte2Type* index);

  // Runs a pipe file; 1 when every line succeeded. Elements made before a
  // failing line stay in the pipeline.
  int BuildPipe(const char* path);
  // With a nonzero flag every element created by an "element" line first
  // reads the section named after its class from the configuration file.
  int BuildPipe(const char* path, Byte2Type readConfig, const char* configPath);

  // Runs one tokenised line (a null-terminated token array); 1 on success.
  int ProcessTokens(const char* const* tokens);
  int ProcessTokens(const char* const* tokens, Byte2Type readConfig, const char* configPath);

  EObject** m_ppElements;  // owned, in the order added
  int32_t m_i4ElementCapacity;
  int32_t m_i4ElementCount;
  Connection** m_ppConnections;  // owned, in the order made
  Byte2Type m_b2ConnectionCapacity;
  Byte2Type m_b2ConnectionCount;
  EObject* m_pSinkElement;  // one of the elements; set by Initialize

 private:
  // A pipe file may nest others; the state of one top-level build travels
  // through the nested builds.
  struct BuildState;
  int RunPipeFile(const char* path, Byte2Type readConfig, const char* configPath,
                  BuildState* state);
  int RunTokens(const char* const* tokens, Byte2Type readConfig, const char* configPath,
                BuildState* state);
  EObject* FindNamed(const char* nameKey);
  // True when a connection from element source to element sink would let a
  // message come back to where it started. Visits each element the sink
  // reaches once, over the distinct element links, so a pipe file of n
  // connections is checked in time proportional to what each one reaches.
  bool ClosesCycle(Byte2Type source, Byte2Type sink) const;
  // Records the element link of a new connection; false when it cannot.
  bool AddLink(Byte2Type source, Byte2Type sink);
  // Records a connection already checked; 1, or 0 when it cannot be held.
  int Link(Byte2Type source, Byte2Type sourcePad, Byte2Type sink, Byte2Type sinkPad);
  // Counts an element a pipe file makes; false (with the message naming
  // the limit and the line) past kMaxPipeFileElements.
  static bool CountElement(BuildState* state);

  // Per element, the distinct elements its connections lead to; and the
  // cycle check's scratch (a mark per element, stamped per check).
  std::vector<std::vector<Byte2Type>> m_links;
  mutable std::vector<Byte4Type> m_marks;
  mutable Byte4Type m_stamp = 0;
  mutable std::vector<Byte2Type> m_todo;

  // The element "property" and "config" lines apply to. Carries over across
  // the lines of a nested pipe file; none when a top-level build starts.
  EObject* m_pCurrentElement = nullptr;
};

}  // namespace VCOM
