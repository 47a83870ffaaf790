<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>BatchProgressUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Procesamiento por lotes</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Preparing...</source>
        <translation>Preparando...</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>¿Seguro que desea cancelar el proceso?</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>Cancelando el proceso, espere a que termine...</translation>
    </message>
</context>
<context>
    <name>BatchUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Procesamiento por lotes</translation>
    </message>
    <message>
        <source>Source Folder</source>
        <translation>Carpeta de origen</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Target Folder</source>
        <translation>Carpeta de destino</translation>
    </message>
    <message>
        <source>Recursive scanning of folders</source>
        <translation>Incluir subcarpetas</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Preajuste</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Guardar como</translation>
    </message>
    <message>
        <source>Target Filename</source>
        <translation>Nombre de destino</translation>
    </message>
    <message>
        <source>Original filename</source>
        <translation>Nombre original</translation>
    </message>
    <message>
        <source>Add suffix</source>
        <translation>Añadir sufijo</translation>
    </message>
    <message>
        <source>New name (with numbering)</source>
        <translation>Nombre nuevo (con numeración)</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Iniciar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>JPEG, Best Quality</source>
        <translation>JPEG, calidad máxima</translation>
    </message>
    <message>
        <source>JPEG, High Quality</source>
        <translation>JPEG, calidad alta</translation>
    </message>
    <message>
        <source>JPEG, Medium Quality</source>
        <translation>JPEG, calidad media</translation>
    </message>
    <message>
        <source>TIFF, Original Bit Depth</source>
        <translation>TIFF, profundidad original</translation>
    </message>
    <message>
        <source>PNG, Original Bit Depth</source>
        <translation>PNG, profundidad original</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Invalid source folder name</source>
        <translation>Nombre de carpeta de origen no válido</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Nombre de carpeta de destino no válido</translation>
    </message>
    <message>
        <source>Invalid name template</source>
        <translation>Plantilla de nombre no válida</translation>
    </message>
</context>
<context>
    <name>Batching</name>
    <message>
        <source>Time remain</source>
        <translation>Tiempo restante</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>s</translation>
    </message>
    <message>
        <source>min</source>
        <translation>min</translation>
    </message>
    <message>
        <source>hour(s)</source>
        <translation>hora(s)</translation>
    </message>
    <message>
        <source>day(s)</source>
        <translation>día(s)</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>y %n más</numerusform>
            <numerusform>y %n más</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid source folder name</source>
        <translation>Nombre de carpeta de origen no válido</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Nombre de carpeta de destino no válido</translation>
    </message>
    <message>
        <source>Scanning of folders</source>
        <translation>Explorando carpetas</translation>
    </message>
    <message>
        <source>There are no files of supported types</source>
        <translation>No hay archivos de tipos compatibles</translation>
    </message>
    <message>
        <source>Cannot create folder</source>
        <translation>No se puede crear la carpeta</translation>
    </message>
    <message>
        <source>Processing %1 of %2</source>
        <translation>Procesando %1 de %2</translation>
    </message>
    <message>
        <source>Cannot save</source>
        <translation>No se puede guardar</translation>
    </message>
    <message>
        <source>Unknown filter mode</source>
        <translation>Modo de filtro desconocido</translation>
    </message>
</context>
<context>
    <name>Channels</name>
    <message>
        <source>Gray</source>
        <translation>Escala de grises</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rojo</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Verde</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Azul</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Cian</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Amarillo</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Negro</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Luminosidad</translation>
    </message>
    <message>
        <source>a</source>
        <translation>a</translation>
    </message>
    <message>
        <source>b</source>
        <translation>b</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Colores</translation>
    </message>
    <message>
        <source>RGB</source>
        <translation>RGB</translation>
    </message>
    <message>
        <source>CMYK</source>
        <translation>CMYK</translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation>Luminancia</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Desconocido</translation>
    </message>
</context>
<context>
    <name>Clarifex</name>
    <message>
        <source>Clarifex preset</source>
        <translation>Preajuste de Clarifex</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>Importar preajustes</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>Exportar preajustes</translation>
    </message>
    <message>
        <source>Preview Size</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Rápida</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>HQ</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Preajustes</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Restaurar</translation>
    </message>
    <message>
        <source>HINT_PreviewSize</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vista previa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Define el tamaño con el que se calcula el resultado mientras cambia los ajustes. Mueva el regulador a la izquierda para una vista previa más rápida y aproximada, a la derecha para el resultado con calidad completa. La imagen guardada siempre se calcula a tamaño completo.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/8</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vista previa: Rápida&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El resultado se calcula sobre la imagen reducida a 1/8 de su tamaño: la respuesta más rápida mientras prueba ajustes.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/4</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vista previa: 1/4&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El resultado se calcula sobre la imagen reducida a la cuarta parte de su tamaño.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/2</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vista previa: 1/2&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El resultado se calcula sobre la imagen reducida a la mitad de su tamaño: más detalle y todavía rápido.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1:1</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vista previa: HQ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El resultado se calcula al tamaño completo de la imagen, exactamente como se guardará. En fotos grandes es lo que más tarda.</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lista de preajustes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Seleccione un preajuste de la lista.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Guardar preajuste&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Guarda los ajustes actuales como preajuste.&lt;br&gt;Para ello, escriba el nombre del nuevo preajuste en el campo &lt;b&gt;Preajustes&lt;/b&gt; y pulse el botón &lt;b&gt;Guardar&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Eliminar preajuste&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pulse el botón para eliminar el preajuste seleccionado.</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Restaurar preajuste&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Restaura los ajustes predeterminados del preajuste actual.</translation>
    </message>
</context>
<context>
    <name>ClarifexFLParams</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Discretization</source>
        <translation>Discretización</translation>
    </message>
    <message>
        <source>Hint_Discretization</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Discretización&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Define con qué finura se divide la gama tonal al calcular los detalles. Más pasos dan transiciones más suaves, pero tardan más.</translation>
    </message>
    <message>
        <source>Lowlights</source>
        <translation>Sombras</translation>
    </message>
    <message>
        <source>Hint_Lowlights_FL</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sombras&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aclara las partes oscuras de la foto y saca a la luz los detalles ocultos en ellas. Mueva el regulador a la derecha para abrir las sombras; 0 las deja como están.</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Iluminaciones</translation>
    </message>
    <message>
        <source>Hint_Highlights_FL</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Iluminaciones&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Oscurece las partes más claras de la foto y recupera sus detalles. Mueva el regulador a la derecha para contener cielos brillantes y superficies claras; 0 las deja como están.</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturación</translation>
    </message>
    <message>
        <source>Hint_Saturation_FL</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Saturación&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cambia la intensidad de los colores. Mueva el regulador a la derecha para colores más vivos, a la izquierda para colores más apagados; la posición central los deja sin cambios.</translation>
    </message>
    <message>
        <source>Details Coarse</source>
        <translation>Contraste de degradado</translation>
    </message>
    <message>
        <source>Hint_DetailsCoarse</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Contraste de degradado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Refuerza el contraste de las zonas amplias y de las transiciones suaves, lo que da más profundidad a la foto. Los valores altos acentúan los saltos entre las formas grandes.</translation>
    </message>
    <message>
        <source>Details Fine</source>
        <translation>Nivel de detalle</translation>
    </message>
    <message>
        <source>Hint_DetailsFine</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Nivel de detalle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Refuerza los detalles pequeños y las texturas, como el follaje, las telas o el pelo. Los valores altos hacen más nítidas las estructuras finas; los muy altos también pueden resaltar el ruido.</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Umbral</translation>
    </message>
    <message>
        <source>Hint_BlurSigma</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Umbral&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Define cuánto debe cambiar el brillo para que cuente como un borde y no como un detalle que realzar. Los valores altos evitan halos en los bordes marcados.</translation>
    </message>
    <message>
        <source>Dark Detail</source>
        <translation>Luminosidad</translation>
    </message>
    <message>
        <source>Hint_DarkDetail</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luminosidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Levanta los detalles más oscuros para que no se hundan en el negro. Mueva el regulador a la derecha para aclarar las sombras más profundas.</translation>
    </message>
    <message>
        <source>Light Detail</source>
        <translation>Detalle claro</translation>
    </message>
    <message>
        <source>Hint_LightDetail</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Detalle claro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Contiene los detalles más claros para que no se quemen en blanco.</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>Reducir ruido</translation>
    </message>
    <message>
        <source>Hint_Denoise</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Reducir ruido&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Reduce el ruido de la foto antes de realzar los detalles, para que el ruido no se refuerce con ellos.</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>HINT_FastClx</source>
        <translation> </translation>
    </message>
    <message>
        <source>Not applicable to the mask</source>
        <translation>No aplicable a la máscara</translation>
    </message>
    <message>
        <source>Not applicable to current channel set</source>
        <translation>No aplicable al conjunto de canales actual</translation>
    </message>
    <message>
        <source>Clarifex</source>
        <translation>Clarifex</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Corrección inteligente</translation>
    </message>
    <message>
        <source>HINT_Shadow</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Corrección inteligente&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Corrige las sombras y las iluminaciones de la foto por separado para los colores que elija.</translation>
    </message>
</context>
<context>
    <name>FastClx</name>
    <message>
        <source>Parameters 1</source>
        <translation>Nitidez</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>Radio</translation>
    </message>
    <message>
        <source>FastClxs</source>
        <comment>Correction</comment>
        <translation>Intensidad</translation>
    </message>
    <message>
        <source>Parameters 2</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Sombras</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Iluminaciones</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Tamaño de la ventana de vista previa (píxeles)</translation>
    </message>
    <message>
        <source>Hint_FC_Radius</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Radio&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Este parámetro determina la anchura de la zona en la que se enfocan los bordes de los objetos. Un valor alto puede producir halos.</translation>
    </message>
    <message>
        <source>Hint_FC_Amount</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Intensidad&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Este parámetro determina cuánto se refuerza el contraste a lo largo de los bordes de los objetos. Al aumentarlo, la imagen se ve más nítida. Depende del valor de &lt;b&gt;Radio&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Hint_FC_Dark</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Sombras&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Este parámetro refuerza las sombras. Al aumentar el valor, las zonas oscuras se oscurecen más; al reducirlo, se aclaran.</translation>
    </message>
    <message>
        <source>Hint_FC_Light</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Iluminaciones&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Si mueve el regulador a la derecha de 0, las zonas claras de la imagen se aclaran aún más. Si lo mueve a la izquierda, aumenta el número de tonos grises.</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Preajustes</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lista de preajustes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Seleccione un preajuste de la lista.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Guardar preajuste&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Guarda los ajustes actuales como preajuste.&lt;br&gt;Para ello, escriba el nombre del nuevo preajuste en el campo &lt;b&gt;Preajustes&lt;/b&gt; y pulse el botón &lt;b&gt;Guardar&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Eliminar preajuste&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pulse el botón para eliminar el preajuste seleccionado.</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Restaurar</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Restaurar preajuste&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Restaura los ajustes predeterminados del preajuste actual.</translation>
    </message>
</context>
<context>
    <name>FastClxTools</name>
    <message>
        <source>Preview</source>
        <translation>Vista previa rápida</translation>
    </message>
    <message>
        <source>HINT_btnPreview</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vista previa rápida&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Este botón activa o desactiva la zona de vista previa rápida. Puede arrastrar el marco o dibujarlo de nuevo sobre cualquier parte de la imagen para analizar distintas partes de la foto. El tamaño de la zona de vista previa se cambia en &lt;b&gt;Preferencias&lt;/b&gt;.</translation>
    </message>
</context>
<context>
    <name>Ombri::Document::Filters::PresetFilterUI</name>
    <message>
        <source>Overwrite this preset?</source>
        <translation>¿Sobrescribir este preajuste?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Atención</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>¿Eliminar este preajuste?</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Recent Files</source>
        <translation>Archivos recientes</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Escala de la interfaz</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Tema de la interfaz</translation>
    </message>
    <message>
        <source>Init zoom:</source>
        <translation>Zoom inicial:</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Ajustar a la vista</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Tamaño de la ventana de vista previa (píxeles)</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Panel de ayuda</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Bajo la imagen</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Bajo los ajustes</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Usar el diálogo de archivos del sistema</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Bloquear el panel de control</translation>
    </message>
    <message>
        <source>Use GPU</source>
        <translation>Usar la GPU</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Unable to create document</source>
        <translation>No se puede crear el documento</translation>
    </message>
    <message>
        <source>A photo cannot be opened while the result is being saved.</source>
        <translation>No se puede abrir una foto mientras se guarda el resultado.</translation>
    </message>
    <message>
        <source>A photo cannot be opened while the print page is open.</source>
        <translation>No se puede abrir una foto mientras la página de impresión está abierta.</translation>
    </message>
    <message>
        <source>A photo cannot be opened while cropping.</source>
        <translation>No se puede abrir una foto mientras se recorta.</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Bienvenido a Clarifex&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Para empezar, abra una foto: pulse el botón &lt;b&gt;Abrir imagen&lt;/b&gt; arriba a la izquierda o arrastre un archivo de imagen a la ventana.&lt;br&gt;Después elija un modo en la lista &lt;b&gt;Modo&lt;/b&gt;: &lt;b&gt;Clarifex&lt;/b&gt; realza el detalle, &lt;b&gt;Corrección inteligente&lt;/b&gt; corrige sombras e iluminaciones por color y &lt;b&gt;Preimpresión&lt;/b&gt; enfoca para la impresión. Cambie los ajustes y observe el resultado.&lt;br&gt;Para comparar, muestre la imagen &lt;b&gt;Antes&lt;/b&gt; y &lt;b&gt;Después&lt;/b&gt; una junto a otra con los botones de vista dividida de la ventana de imagen. Deje el ratón sobre cualquier control para leer aquí qué hace.</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>Acerca de %1</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versión</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>The crop could not be applied.</source>
        <translation>No se pudo aplicar el recorte.</translation>
    </message>
    <message>
        <source>Error of filter setting</source>
        <translation>Error en el ajuste del filtro</translation>
    </message>
    <message>
        <source>The result cannot be saved while the crop or print page is open.</source>
        <translation>No se puede guardar el resultado mientras la página de recorte o de impresión está abierta.</translation>
    </message>
    <message>
        <source>The result cannot be saved while a photo is being opened.</source>
        <translation>No se puede guardar el resultado mientras se abre una foto.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Clarifex</source>
        <translation>Clarifex</translation>
    </message>
    <message>
        <source>User presets</source>
        <translation>Mis preajustes</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>Preimpresión</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>Corrección inteligente</translation>
    </message>
    <message>
        <source>Import presets</source>
        <comment>TOOLTIP</comment>
        <translation>Importar preajustes</translation>
    </message>
    <message>
        <source>BTN_LOAD_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Importar preajustes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Carga preajustes de un archivo de preajustes en las listas de preajustes de los modos. En el diálogo que se abre elige qué preajustes añadir y qué ocurre si un nombre ya está en uso.</translation>
    </message>
    <message>
        <source>Export presets</source>
        <comment>TOOLTIP</comment>
        <translation>Exportar preajustes</translation>
    </message>
    <message>
        <source>BTN_SAVE_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Exportar preajustes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Guarda sus preajustes en un archivo de preajustes, para conservarlos o usarlos en otro ordenador. En el diálogo que se abre elige qué preajustes exportar.</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Modo:</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parámetros</translation>
    </message>
    <message>
        <source>Post processing</source>
        <translation>Posprocesado</translation>
    </message>
</context>
<context>
    <name>PostFilterUiClass</name>
    <message>
        <source> The Histogram shows the tonal range of the image. On the horizontal line the brightness values are set - from the darkest to the lightest. The vertical line sets the number of pixels having this lightness value.&lt;br&gt;Near the histogram there is a drop-down list with image channels. It is possible to adjust every channel separately or correct a combined channel.</source>
        <translation> El histograma muestra la gama tonal de la imagen. En el eje horizontal están los valores de brillo, del más oscuro al más claro. El eje vertical indica el número de píxeles con ese valor de luminosidad.&lt;br&gt;Junto al histograma hay una lista desplegable con los canales de la imagen. Puede ajustar cada canal por separado o corregir un canal compuesto.</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Niveles</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Brillo</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>Rango</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturación</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Restaurar</translation>
    </message>
    <message>
        <source>Histogram</source>
        <translation>Histograma</translation>
    </message>
    <message>
        <source>Min brightness (black points)</source>
        <translation>Brillo mínimo (punto negro)</translation>
    </message>
    <message>
        <source>If the histogram does not start at the left end, the image does not have any black pixels (brightness = 0). If you move the black slider to the right, the point against which the slider is located will assume the minimum brightness value. As a result this tone will become black, while other pixels will be re-calculated accordingly. The image will get darker.</source>
        <translation>Si el histograma no empieza en el extremo izquierdo, la imagen no tiene píxeles negros (brillo = 0). Si mueve el regulador negro a la derecha, el tono situado frente al regulador toma el valor de brillo mínimo. Ese tono pasa a ser negro y los demás píxeles se recalculan en consecuencia. La imagen se oscurece.</translation>
    </message>
    <message>
        <source>Brightness = 128 (middle-gray tones)</source>
        <translation>Brillo = 128 (tonos grises medios)</translation>
    </message>
    <message>
        <source>If you move the slider to the left, the mid-gray tones get lighter; if you move the slider to the right, the mid-gray tones get darker.</source>
        <translation>Si mueve el regulador a la izquierda, los tonos grises medios se aclaran; si lo mueve a la derecha, se oscurecen.</translation>
    </message>
    <message>
        <source>Max brightness (white points)</source>
        <translation>Brillo máximo (punto blanco)</translation>
    </message>
    <message>
        <source>If the histogram does not have such pixels, the image does not contain any white points. If we move the white slider to the left, the point against which the slider is located will assume the maximum brightness (255) and the pixels having this value will become white. The brightness of other pixels will be re-calculated accordingly. The image will get lighter.</source>
        <translation>Si el histograma no tiene esos píxeles, la imagen no contiene puntos blancos. Si se mueve el regulador blanco a la izquierda, el tono situado frente al regulador toma el brillo máximo (255) y los píxeles con ese valor se vuelven blancos. El brillo de los demás píxeles se recalcula en consecuencia. La imagen se aclara.</translation>
    </message>
    <message>
        <source>Change the image brightness. The higher is the value of the parameter, the lighter are all pixels of the image, and vice versa.</source>
        <translation>Cambia el brillo de la imagen. Cuanto mayor es el valor, más claros son todos los píxeles de la imagen, y viceversa.</translation>
    </message>
    <message>
        <source>Change the difference between the bright and dark parts of the image.</source>
        <translation>Cambia la diferencia entre las partes claras y oscuras de la imagen.</translation>
    </message>
    <message>
        <source>Change the overall contrast of the image by increasing or reducing mid-tones  and gray mid-tones.</source>
        <translation>Cambia el contraste general de la imagen aumentando o reduciendo los medios tonos y los grises medios.</translation>
    </message>
    <message>
        <source>The parameter allows changing the intensity of colors on the image. </source>
        <translation>Este parámetro permite cambiar la intensidad de los colores de la imagen.</translation>
    </message>
    <message>
        <source>Reset to default settings.</source>
        <translation>Restablecer los ajustes predeterminados.</translation>
    </message>
</context>
<context>
    <name>PresetsUIClass</name>
    <message>
        <source>Style:</source>
        <translation>Estilo:</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Eliminar todo antes de importar</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Si el nombre del preajuste ya existe</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Renombrar y añadir</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Reemplazar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importar</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
</context>
<context>
    <name>Shadow</name>
    <message>
        <source>HINT_DozeView</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Indicador de color &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Este indicador ayuda a elegir los colores del conjunto de colores. Al mover el cursor sobre la imagen, el indicador muestra los componentes de color del punto correspondiente. Así puede elegir con más precisión el conjunto de colores para editar esa zona.</translation>
    </message>
    <message>
        <source>HINT_ColorBasket</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Conjuntos de colores&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elija los colores que se van a corregir. El conjunto original tiene siete colores. Debajo hay dos conjuntos adicionales de tres casillas cada uno. Puede mover colores del conjunto principal a esas casillas. Arrastrando colores puede tener de uno a tres conjuntos. Para pasar de un conjunto a otro, haga clic en él con el botón izquierdo del ratón. El conjunto elegido se resalta en gris.</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>Radio</translation>
    </message>
    <message>
        <source>Hint_Radius_QuickCorrection</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Radio&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Este parámetro determina el tamaño de la zona que se analiza. Tras el análisis, el punto recibe nueva información de color y brillo, que sirve para asignarlo a uno de los conjuntos de colores. Después el punto se sigue procesando.</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Sombras</translation>
    </message>
    <message>
        <source>Hint_AmountShadow</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sombras&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El valor predeterminado de este parámetro es 0 y las zonas oscuras no se corrigen. Al aumentar el valor, las zonas oscuras se aclaran y sus detalles se distinguen mejor. Los objetos en siluetas oscuras se parecen más a como eran al fotografiarlos.</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Iluminaciones</translation>
    </message>
    <message>
        <source>Hint_AmountLight</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Iluminaciones&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;De forma predeterminada, el valor de este parámetro es 0 y las zonas claras no se corrigen. Al aumentar el valor, las zonas claras se oscurecen, el contraste aumenta y los objetos destacan más, mientras la imagen gana volumen y parece más fiel.</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Preajustes</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lista de preajustes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Seleccione un preajuste de la lista.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Guardar preajuste&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Guarda los ajustes actuales como preajuste.&lt;br&gt;Para ello, escriba el nombre del nuevo preajuste en el campo &lt;b&gt;Preajustes&lt;/b&gt; y pulse el botón &lt;b&gt;Guardar&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Eliminar preajuste&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pulse el botón para eliminar el preajuste seleccionado.</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Restaurar</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Restaurar preajuste&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Restaura los ajustes predeterminados del preajuste actual.</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Tamaño de la ventana de vista previa (píxeles)</translation>
    </message>
</context>
<context>
    <name>ShadowTools</name>
    <message>
        <source>Preview</source>
        <translation>Vista previa rápida</translation>
    </message>
    <message>
        <source>HINT_btnPreview</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vista previa rápida&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Este botón activa o desactiva la zona de vista previa rápida. Puede arrastrar el marco o dibujarlo de nuevo sobre cualquier parte de la imagen para analizar distintas partes de la foto. El tamaño de la zona de vista previa se cambia en &lt;b&gt;Preferencias&lt;/b&gt;.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>FastClx</source>
        <translation>Preimpresión</translation>
    </message>
    <message>
        <source>Clarifex</source>
        <translation>Mejorar el detalle</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Corrección de tono</translation>
    </message>
</context>
<context>
    <name>TClarifexActionSet</name>
    <message>
        <source>Address not opened</source>
        <translation>No se pudo abrir la dirección</translation>
    </message>
    <message>
        <source>The system could not open this address. You can open it by hand:
%1</source>
        <translation>El sistema no pudo abrir esta dirección. Puede abrirla manualmente:
%1</translation>
    </message>
</context>
</TS>
