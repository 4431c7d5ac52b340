// The pipeline element and the pipe-file interpreter.
#include "framework/core/EPipeline.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "framework/base/FwWrappers.h"
#include "framework/core/Framework.h"
#include "framework/core/Pads.h"
#include "framework/core/PipeFileReader.h"

namespace VCOM {

namespace {

// Slots added whenever the element or connection array is full; both arrays start empty and grow
// with realloc.
constexpr int kGrowStep = 16;
// Element capacity stops growing here, so at most 65536 elements exist and the last position,
// 65535, still fits the 16-bit indexes of FindElement and Connection.
constexpr int32_t kMaxElements = 65536;
// Connection capacity grows in steps of 16 up to this multiple of 16; one more step would make
// 65536, which wraps to 0 in a Byte2Type.
constexpr Byte2Type kMaxConnections = 65520;
// Section under which every property here is read and written.
constexpr char kStandard[] = "Standard";

}  // namespace

// Null-terminated so a caller can walk it without a count.
const char* const EPipeline::m_pachProperties[] = {"EObjectType", "Name", "SinkElement",
                                                   "SourceElement", "SingleThreaded", nullptr};

struct EPipeline::BuildState {
  // Element that "property" and "config" lines apply to; while it is null those lines succeed
  // without effect.
  EObject* current;
  // How many pipe files deep the run is; compared with kMaxNesting before a "pipe" line opens
  // another file.
  int depth;
  const char* path;  // the pipe file being run, null for a line run alone
  int line;          // its line being run, from 1
  int32_t elements;  // made by "element" and "pipe" lines, nested files included
};

EPipeline::EPipeline()
    : m_ppElements(nullptr),
      m_i4ElementCapacity(0),
      m_i4ElementCount(0),
      m_ppConnections(nullptr),
      m_b2ConnectionCapacity(0),
      m_b2ConnectionCount(0),
      m_pSinkElement(nullptr) {
  m_Properties.SetProperty("EObjectType", "EPipeline", kStandard);
}

EPipeline::~EPipeline() {
  // Each element deletes its own pads, and a nested pipeline deletes its inner elements in turn;
  // connection records are plain structs.
  for (int32_t i = 0; i < m_i4ElementCount; ++i) delete m_ppElements[i];
  std::free(m_ppElements);
  for (Byte2Type i = 0; i < m_b2ConnectionCount; ++i) delete m_ppConnections[i];
  std::free(m_ppConnections);
}

int EPipeline::Initialize() {
  for (int32_t i = 0; i < m_i4ElementCount; ++i) {
    // Elements are initialised first because that is where they create their pads; linking before
    // it would find no pads and fail below.
    if (m_ppElements[i]->Initialize() == 0) return 0;
  }
  for (Byte2Type i = 0; i < m_b2ConnectionCount; ++i) {
    const Connection* c = m_ppConnections[i];
    // Pad numbers are checked only here: a number past the last pad gives null, and for a nested
    // pipeline the request goes to its SinkElement or SourceElement.
    SOURCEPAD* source = m_ppElements[c->m_b2SourceElement]->GetSourcePad(c->m_b2SourcePad);
    SINKPAD* sink = m_ppElements[c->m_b2SinkElement]->GetSinkPad(c->m_b2SinkPad);
    if (source == nullptr || sink == nullptr) {
      std::fprintf(stderr, "EPipeline::Initialize(): No sink or source pad\n");
      return 0;
    }
    // Only the source pad is given a peer here.
    source->m_pPeer = sink;
  }
  // Looked up once so Run needs no name search; null when SinkElement is unset or names no
  // element.
  m_pSinkElement = FindNamed("SinkElement");
  return 1;
}

Byte4Type EPipeline::DataArrived(QObject* message, Byte2Type sinkPadIndex) { return 0; }

int EPipeline::Run() {
  // Covers a pipeline never initialised as well as one whose SinkElement named nothing.
  if (m_pSinkElement == nullptr) {
    std::fprintf(stderr, "EPipeline::Run(): Error: No sink element.\n");
    return 0;
  }
  return m_pSinkElement->Run();
}

EObject* EPipeline::FindNamed(const char* nameKey) {
  char name[256];
  // The property's value is taken as an element name; null when the property is absent or no
  // element carries that name.
  if (m_Properties.GetProperty(nameKey, name, sizeof name, nullptr, kStandard) == 0) return nullptr;
  Byte2Type index = 0;
  if (FindElement(name, &index) == 0) return nullptr;
  return m_ppElements[index];
}

Byte2Type EPipeline::GetSinkPadCount() {
  // Looked up by name on every call, so a pipeline without a matching SinkElement reports no sink
  // pads.
  EObject* element = FindNamed("SinkElement");
  return element != nullptr ? element->GetSinkPadCount() : 0;
}

SINKPAD* EPipeline::GetSinkPad(Byte2Type index) {
  EObject* element = FindNamed("SinkElement");
  return element != nullptr ? element->GetSinkPad(index) : nullptr;
}

Byte2Type EPipeline::GetSourcePadCount() {
  EObject* element = FindNamed("SourceElement");
  return element != nullptr ? element->GetSourcePadCount() : 0;
}

SOURCEPAD* EPipeline::GetSourcePad(Byte2Type index) {
  EObject* element = FindNamed("SourceElement");
  return element != nullptr ? element->GetSourcePad(index) : nullptr;
}

int EPipeline::FindElement(const char* name, Byte2Type* index) {
  if (index == nullptr || name == nullptr || m_i4ElementCount == 0) return 0;
  char candidate[256];
  for (int32_t i = 0; i < m_i4ElementCount; ++i) {
    // Elements without a Name are skipped; the first match wins, so a duplicated name always
    // resolves to the earlier element.
    if (m_ppElements[i]->m_Properties.GetProperty("Name", candidate, sizeof candidate, nullptr,
                                                  kStandard) != 0 &&
        std::strcmp(candidate, name) == 0) {
      *index = static_cast<Byte2Type>(i);
      return 1;
    }
  }
  return 0;
}

int EPipeline::SetElementProperty(const char* elementName, const char* key, const char* value) {
  Byte2Type index = 0;
  if (FindElement(elementName, &index) == 0) return 0;
  return m_ppElements[index]->m_Properties.SetProperty(key, value, kStandard);
}

int EPipeline::GetElementProperty(const char* elementName, const char* key, char* buffer,
                                  Byte2Type size) {
  Byte2Type index = 0;
  if (FindElement(elementName, &index) == 0) return 0;
  return m_ppElements[index]->m_Properties.GetProperty(key, buffer, size, nullptr, kStandard);
}

int EPipeline::GetElementProperty(const char* elementName, const char* key, Byte2Type* value) {
  Byte2Type index = 0;
  if (FindElement(elementName, &index) == 0) return 0;
  return m_ppElements[index]->m_Properties.GetProperty(key, value, static_cast<Byte2Type>(0),
                                                       kStandard);
}

int EPipeline::AddElement(EObject* element) {
  if (element == nullptr) return 0;
  if (m_i4ElementCount == m_i4ElementCapacity) {
    // Example: at capacity 65536 the element is refused, so the count peaks at 65536 with
    // positions 0 to 65535.
    if (m_i4ElementCapacity >= kMaxElements) return 0;
    int32_t capacity = m_i4ElementCapacity + kGrowStep;
    void* grown = std::realloc(m_ppElements, static_cast<std::size_t>(capacity) * sizeof(EObject*));
    // On failure the old array stays and the element remains the caller's.
    if (grown == nullptr) return 0;
    m_ppElements = static_cast<EObject**>(grown);
    m_i4ElementCapacity = capacity;
  }
  m_ppElements[m_i4ElementCount++] = element;
  return 1;
}

bool EPipeline::ClosesCycle(Byte2Type source, Byte2Type sink) const {
  // Whatever enters an element may leave by any of its source pads, so the
  // elements are the nodes: the new connection closes a cycle when the sink
  // element already reaches the source element. A message pushed round a
  // cycle would never come back.
  if (source == sink) return true;
  // An element with no outgoing links has no entry in m_links, and nothing can lead back from it.
  if (sink >= m_links.size()) return false;  // the sink leads nowhere yet
  // Another pad pair between two linked elements adds no path.
  if (source < m_links.size()) {
    const std::vector<Byte2Type>& linked = m_links[source];
    // Every stored link passed this check when added, so the links hold no cycle, and a second pad
    // pair between the same two elements cannot create one.
    if (std::find(linked.begin(), linked.end(), sink) != linked.end()) return false;
  }
  try {
    // m_marks must cover every element with outgoing links; AddLink already sized it past every
    // sink, so m_marks[next] below stays in range.
    if (m_marks.size() < m_links.size()) m_marks.resize(m_links.size(), 0);
    // Marks left by earlier checks hold older stamps, so one increment voids them all without
    // clearing; only after a wrap to 0 could an old mark equal the new stamp, hence the full
    // reset.
    if (++m_stamp == 0) {  // the stamps wrapped: start the marks afresh
      std::fill(m_marks.begin(), m_marks.end(), 0);
      m_stamp = 1;
    }
    // Depth-first walk from the sink with an explicit stack, so long chains do not deepen the call
    // stack.
    m_todo.clear();
    m_marks[sink] = m_stamp;
    m_todo.push_back(sink);
    while (!m_todo.empty()) {
      const Byte2Type from = m_todo.back();
      m_todo.pop_back();
      // An element with no outgoing links has nothing to follow.
      if (from >= m_links.size()) continue;
      for (Byte2Type next : m_links[from]) {
        // Example: with links 0 to 1 and 1 to 2, a new connection from 2 to 0 starts the walk at
        // 0, marks 1, then finds 2, the source, and reports a cycle.
        if (next == source) return true;
        if (m_marks[next] == m_stamp) continue;
        m_marks[next] = m_stamp;
        m_todo.push_back(next);
      }
    }
  } catch (const std::bad_alloc&) {
    // An allocation failure counts as a cycle, so the connection is refused rather than added
    // unchecked.
    return true;  // refuse what cannot be checked
  }
  return false;
}

bool EPipeline::AddLink(Byte2Type source, Byte2Type sink) {
  try {
    // m_links grows up to index source so the new link has a slot; elements in between stay empty.
    if (m_links.size() <= source) m_links.resize(static_cast<std::size_t>(source) + 1);
    // Keeps m_marks at least as long as every sink index, which ClosesCycle relies on when it
    // marks elements beyond m_links.
    if (m_marks.size() <= sink) m_marks.resize(static_cast<std::size_t>(sink) + 1, 0);
    std::vector<Byte2Type>& next = m_links[source];
    // Each element pair is stored once, so the walk follows distinct links only; a Connection
    // record is still made for every pad pair.
    if (std::find(next.begin(), next.end(), sink) == next.end()) next.push_back(sink);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

int EPipeline::Connect(const char* sourceName, Byte2Type sourcePad, const char* sinkName,
                       Byte2Type sinkPad) {
  Byte2Type source = 0;
  Byte2Type sink = 0;
  // Both names must resolve to positions before the cycle check, which works on positions.
  if (FindElement(sourceName, &source) == 0 || FindElement(sinkName, &sink) == 0) return 0;
  if (ClosesCycle(source, sink)) return 0;
  return Link(source, sourcePad, sink, sinkPad);
}

int EPipeline::Link(Byte2Type source, Byte2Type sourcePad, Byte2Type sink, Byte2Type sinkPad) {
  // The array grows before the record is made, so a realloc failure leaves nothing to undo.
  if (m_b2ConnectionCount == m_b2ConnectionCapacity) {
    if (m_b2ConnectionCapacity >= kMaxConnections) return 0;
    Byte2Type capacity = static_cast<Byte2Type>(m_b2ConnectionCapacity + kGrowStep);
    void* grown = std::realloc(m_ppConnections, capacity * sizeof(Connection*));
    if (grown == nullptr) return 0;
    m_ppConnections = static_cast<Connection**>(grown);
    m_b2ConnectionCapacity = capacity;
  }
  Connection* record = new (std::nothrow) Connection{source, sourcePad, sink, sinkPad};
  if (record == nullptr) return 0;
  // A record whose link cannot be kept is dropped, so m_links and m_ppConnections stay in step;
  // the grown capacity remains.
  if (!AddLink(source, sink)) {
    delete record;
    return 0;
  }
  m_ppConnections[m_b2ConnectionCount++] = record;
  return 1;
}

int EPipeline::BuildPipe(const char* path) { return BuildPipe(path, 0, nullptr); }

int EPipeline::BuildPipe(const char* path, Byte2Type readConfig, const char* configPath) {
  // A top-level build starts with no current element, at depth 0 and with no elements counted.
  BuildState state{nullptr, 0, nullptr, 0, 0};
  int result = RunPipeFile(path, readConfig, configPath, &state);
  // Kept so later ProcessTokens calls apply property and config lines to the element the build
  // left current.
  m_pCurrentElement = state.current;
  return result;
}

int EPipeline::RunPipeFile(const char* path, Byte2Type readConfig, const char* configPath,
                           BuildState* state) {
  // Checked before the file opens; a "pipe" line copies the framework into its nested pipeline
  // before running it.
  if (m_pFramework == nullptr) {
    std::fprintf(stderr, "Framework has not been set on EPipeline.\n");
    return 0;
  }
  // Replaced by the empty string so the messages below never print a null pointer.
  if (path == nullptr) path = "";
  std::printf("Processing pipe file: %s\n", path);
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) {
    std::printf("Unable to open pipefile %s\n", path);
    return 0;
  }
  PipeFileReader reader(file);
  // The enclosing file's name and line are saved and restored after the loop, so once a nested
  // file ends, messages name the outer file and line again.
  const char* outerPath = state->path;
  const int outerLine = state->line;
  state->path = path;
  state->line = 0;
  int result = 1;
  for (;;) {
    PipeFileReader::Result line = reader.Next();
    // Counted before the end check so the number matches the line just read, from 1; blank and
    // comment lines count too.
    ++state->line;
    if (line == PipeFileReader::kEnd) break;
    if (line == PipeFileReader::kLineTooLong) {
      std::fprintf(stderr, "Pipe file line longer than %d characters in %s\n",
                   PipeFileReader::kLineSize - 1, path);
      result = 0;
      break;
    }
    if (line == PipeFileReader::kTooManyTokens) {
      std::fprintf(stderr, "Pipe file line with more than %d tokens in %s\n",
                   PipeFileReader::kMaxTokens, path);
      result = 0;
      break;
    }
    if (reader.IsBlankOrComment()) continue;
    result = RunTokens(reader.Tokens(), readConfig, configPath, state);
    // The first failing line stops the file; elements added before it remain.
    if (result == 0) break;
  }
  state->path = outerPath;
  state->line = outerLine;
  std::fclose(file);
  return result;
}

int EPipeline::ProcessTokens(const char* const* tokens) { return ProcessTokens(tokens, 0, nullptr); }

int EPipeline::ProcessTokens(const char* const* tokens, Byte2Type readConfig,
                             const char* configPath) {
  // Starts from the element the last build or line left current, with no file or line to report.
  BuildState state{m_pCurrentElement, 0, nullptr, 0, 0};
  int result = RunTokens(tokens, readConfig, configPath, &state);
  m_pCurrentElement = state.current;
  return result;
}

namespace {

// Argument i of a line, or null when the line is shorter.
const char* Arg(const char* const* tokens, int i) {
  // Walks from token 1 so it never reads past the terminator: with tokens {"sink", null},
  // Arg(tokens, 2) stops at index 1 and gives null.
  for (int k = 1; k <= i; ++k) {
    if (tokens[k] == nullptr) return nullptr;
  }
  return tokens[i];
}

// A missing argument that the line cannot do without.
int Missing(const char* keyword) {
  std::fprintf(stderr, "Missing argument in pipe file line: %s\n", keyword);
  return 0;
}

}  // namespace

bool EPipeline::CountElement(BuildState* state) {
  // The count lives in the shared state, so elements made by nested files count toward the same
  // limit, and a "pipe" line counts its nested pipeline as one.
  if (state->elements < kMaxPipeFileElements) {
    ++state->elements;
    return true;
  }
  if (state->path != nullptr) {
    std::fprintf(stderr, "Pipe file makes more than %d elements: line %d of %s\n",
                 static_cast<int>(kMaxPipeFileElements), state->line, state->path);
  } else {
    std::fprintf(stderr, "Pipe file makes more than %d elements\n", static_cast<int>(kMaxPipeFileElements));
  }
  return false;
}

int EPipeline::RunTokens(const char* const* tokens, Byte2Type readConfig, const char* configPath,
                         BuildState* state) {
  // An empty line succeeds and does nothing.
  if (tokens == nullptr || tokens[0] == nullptr) return 1;
  const char* keyword = tokens[0];
  const char* a1 = Arg(tokens, 1);
  const char* a2 = a1 != nullptr ? Arg(tokens, 2) : nullptr;

  if (std::strcmp(keyword, "plugin") == 0) {
    if (a1 == nullptr) return Missing(keyword);
    std::printf("Loading %s\n", a1);
    if (m_pFramework == nullptr || m_pFramework->AddPlugin(a1) == 0) {
      std::fprintf(stderr, "Could not load plugin %s\n", a1);
      return 0;
    }
    return 1;
  }

  if (std::strcmp(keyword, "fwprop") == 0) {
    if (a1 == nullptr) return Missing(keyword);
    // A missing value sets the property to the empty string.
    if (a2 == nullptr) a2 = "";
    std::printf("Setting framework property %s to %s\n", a1, a2);
    if (m_pFramework != nullptr) m_pFramework->m_Properties.SetProperty(a1, a2, kStandard);
    return 1;
  }

  if (std::strcmp(keyword, "pipe") == 0) {
    if (a1 == nullptr) return Missing(keyword);
    if (!CountElement(state)) return 0;
    EPipeline* nested = new (std::nothrow) EPipeline;
    if (nested == nullptr) {
      std::fprintf(stderr, "Could not build pipe %s\n", a1);
      return 0;
    }
    // Copied before RunPipeFile, which refuses a pipeline without a framework.
    nested->m_pFramework = m_pFramework;
    int built = 0;
    if (state->depth >= kMaxNesting) {
      std::fprintf(stderr, "Pipe files nested more than %d deep: %s\n", kMaxNesting, a1);
    } else {
      ++state->depth;
      // The nested file shares this state, so its "element" lines count against the same limit and
      // move the current element into the nested pipeline.
      built = nested->RunPipeFile(a1, readConfig, configPath, state);
      --state->depth;
    }
    if (built == 0) {
      // The current element may belong to the nested pipeline.
      state->current = nullptr;
      delete nested;
      std::fprintf(stderr, "Could not build pipe %s\n", a1);
      return 0;
    }
    // If this pipeline cannot take it, the nested pipeline and everything it built are deleted.
    if (AddElement(nested) == 0) {
      state->current = nullptr;
      delete nested;
      std::fprintf(stderr, "Unable to add element.\n");
      return 0;
    }
    // Following property and config lines now apply to the nested pipeline itself, not to its last
    // inner element.
    state->current = nested;
    return 1;
  }

  if (std::strcmp(keyword, "element") == 0) {
    if (a1 == nullptr) return Missing(keyword);
    if (!CountElement(state)) return 0;
    std::printf("Instantiating %s\n", a1);
    EObject* element = m_pFramework != nullptr ? m_pFramework->CreateElement(a1) : nullptr;
    // Set even when creation failed, so a failing line leaves no earlier element current.
    state->current = element;
    if (element == nullptr) {
      std::fprintf(stderr, "Creation of element failed.\n");
      return 0;
    }
    // The section named after the class is read before any following property lines, so those
    // lines override it; its result is ignored.
    if (readConfig != 0 && configPath != nullptr) element->m_Properties.ReadConfig(configPath, a1);
    if (AddElement(element) == 0) {
      state->current = nullptr;
      delete element;
      std::fprintf(stderr, "Unable to add element.\n");
      return 0;
    }
    return 1;
  }

  if (std::strcmp(keyword, "property") == 0) {
    if (a1 == nullptr) return Missing(keyword);
    if (a2 == nullptr) a2 = "";
    if (state->current == nullptr) return 1;
    std::printf("Setting property %s to %s\n", a1, a2);
    state->current->m_Properties.SetProperty(a1, a2, kStandard);
    return 1;
  }

  if (std::strcmp(keyword, "sink") == 0 || std::strcmp(keyword, "source") == 0) {
    // "sink" and "source" differ at their second letter.
    const bool sink = keyword[1] == 'i';
    if (a1 == nullptr) a1 = "";
    std::printf(sink ? "Setting sink element to %s\n" : "Setting source element to %s\n", a1);
    // Sets only this pipeline's property; the inner element is looked up by name when pads are
    // asked for and at Initialize.
    m_Properties.SetProperty(sink ? "SinkElement" : "SourceElement", a1, kStandard);
    return 1;
  }

  if (std::strcmp(keyword, "connect") == 0) {
    const char* a3 = a2 != nullptr ? Arg(tokens, 3) : nullptr;
    const char* a4 = a3 != nullptr ? Arg(tokens, 4) : nullptr;
    // All four arguments are required, as in "connect a 0 b 1": source name, source pad, sink
    // name, sink pad.
    if (a4 == nullptr) return Missing(keyword);
    std::printf("Connecting %s(%s) -> %s(%s)\n", a1, a2, a3, a4);
    // Decimal as a 32-bit long: text past its range gives the nearest limit
    // before the cut to 16 bits, never a wrapped, valid-looking pad number.
    Byte2Type sourcePad = static_cast<Byte2Type>(fwatol(a2));
    Byte2Type sinkPad = static_cast<Byte2Type>(fwatol(a4));
    Byte2Type source = 0;
    Byte2Type sink = 0;
    // Unknown names skip the cycle check and reach the plain failure message below.
    const bool found = FindElement(a1, &source) != 0 && FindElement(a3, &sink) != 0;
    if (found && ClosesCycle(source, sink)) {
      if (state->path != nullptr) {
        std::fprintf(stderr, "Connection %s(%s) -> %s(%s) would close a cycle: line %d of %s\n", a1,
                     a2, a3, a4, state->line, state->path);
      } else {
        std::fprintf(stderr, "Connection %s(%s) -> %s(%s) would close a cycle\n", a1, a2, a3, a4);
      }
      std::printf("Unable to connect pipe\n");
      return 0;
    }
    // Reached only after the cycle check passed, so Link records without checking again.
    if (!found || Link(source, sourcePad, sink, sinkPad) == 0) {
      std::printf("Unable to connect pipe\n");
      return 0;
    }
    return 1;
  }

  if (std::strcmp(keyword, "config") == 0) {
    // File and section are both required; a2 exists only when a1 does.
    if (a2 == nullptr) return Missing(keyword);
    // Without a current element the line succeeds and reads nothing.
    if (state->current == nullptr) return 1;
    std::printf("Reading config file %s, section %s\n", a1, a2);
    if (state->current->m_Properties.ReadConfig(a1, a2) == 0) {
      std::fprintf(stderr, "Unable to read config file/section.\n");
      return 0;
    }
    return 1;
  }

  // Any unrecognised keyword ends the build with failure.
  std::printf("Unknown token %s\n", keyword);
  return 0;
}

}  // namespace VCOM
