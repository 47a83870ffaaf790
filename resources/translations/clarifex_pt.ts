<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt" sourcelanguage="en">
<context>
    <name>BatchProgressUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Processamento em lote</translation>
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
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>O processamento será cancelado. Tem certeza?</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>O processamento está sendo cancelado, aguarde...</translation>
    </message>
</context>
<context>
    <name>BatchUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Processamento em lote</translation>
    </message>
    <message>
        <source>Source Folder</source>
        <translation>Pasta de origem</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Target Folder</source>
        <translation>Pasta de destino</translation>
    </message>
    <message>
        <source>Recursive scanning of folders</source>
        <translation>Incluir subpastas</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Predefinição</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Salvar como</translation>
    </message>
    <message>
        <source>Target Filename</source>
        <translation>Nome do arquivo de destino</translation>
    </message>
    <message>
        <source>Original filename</source>
        <translation>Nome original</translation>
    </message>
    <message>
        <source>Add suffix</source>
        <translation>Adicionar sufixo</translation>
    </message>
    <message>
        <source>New name (with numbering)</source>
        <translation>Novo nome (com numeração)</translation>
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
        <translation>JPEG, qualidade máxima</translation>
    </message>
    <message>
        <source>JPEG, High Quality</source>
        <translation>JPEG, alta qualidade</translation>
    </message>
    <message>
        <source>JPEG, Medium Quality</source>
        <translation>JPEG, qualidade média</translation>
    </message>
    <message>
        <source>TIFF, Original Bit Depth</source>
        <translation>TIFF, profundidade de bits original</translation>
    </message>
    <message>
        <source>PNG, Original Bit Depth</source>
        <translation>PNG, profundidade de bits original</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Invalid source folder name</source>
        <translation>Nome da pasta de origem inválido</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Nome da pasta de destino inválido</translation>
    </message>
    <message>
        <source>Invalid name template</source>
        <translation>Modelo de nome inválido</translation>
    </message>
</context>
<context>
    <name>Batching</name>
    <message>
        <source>Time remain</source>
        <translation>Tempo restante</translation>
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
        <translation>h</translation>
    </message>
    <message>
        <source>day(s)</source>
        <translation>dia(s)</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>e mais %n</numerusform>
            <numerusform>e mais %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid source folder name</source>
        <translation>Nome da pasta de origem inválido</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Nome da pasta de destino inválido</translation>
    </message>
    <message>
        <source>Scanning of folders</source>
        <translation>Verificando pastas</translation>
    </message>
    <message>
        <source>There are no files of supported types</source>
        <translation>Não há arquivos de tipos suportados</translation>
    </message>
    <message>
        <source>Cannot create folder</source>
        <translation>Não é possível criar a pasta</translation>
    </message>
    <message>
        <source>Processing %1 of %2</source>
        <translation>Processando %1 de %2</translation>
    </message>
    <message>
        <source>Cannot save</source>
        <translation>Não é possível salvar</translation>
    </message>
    <message>
        <source>Unknown filter mode</source>
        <translation>Modo de filtro desconhecido</translation>
    </message>
</context>
<context>
    <name>Channels</name>
    <message>
        <source>Gray</source>
        <translation>Tons de cinza</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Vermelho</translation>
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
        <translation>Ciano</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Amarelo</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Preto</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Luminosidade</translation>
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
        <translation>Cores</translation>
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
        <translation>Luminância</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Desconhecido</translation>
    </message>
</context>
<context>
    <name>Clarifex</name>
    <message>
        <source>Clarifex preset</source>
        <translation>Predefinição do Clarifex</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>Importar predefinições</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>Exportar predefinições</translation>
    </message>
    <message>
        <source>Preview Size</source>
        <translation>Visualização</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Rápida</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>Qualidade</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Predefinições</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Excluir</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Redefinir</translation>
    </message>
    <message>
        <source>HINT_PreviewSize</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Visualização&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Define o tamanho em que o resultado é calculado enquanto você altera as configurações. Mova o controle deslizante para a esquerda para uma visualização mais rápida e aproximada, e para a direita para o resultado em qualidade total. A imagem salva é sempre calculada em tamanho total.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/8</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Visualização: rápida&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O resultado é calculado na imagem reduzida a 1/8 do tamanho: a resposta mais rápida enquanto você experimenta as configurações.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/4</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Visualização: 1/4&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O resultado é calculado na imagem reduzida a um quarto do tamanho.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/2</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Visualização: 1/2&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O resultado é calculado na imagem reduzida à metade do tamanho: mais detalhes e ainda rápido.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1:1</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Visualização: qualidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O resultado é calculado no tamanho total da imagem, exatamente como será salvo. Em fotos grandes, isso leva mais tempo.</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lista de predefinições&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Selecione uma predefinição na lista.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Salvar predefinição&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Salva as configurações atuais como predefinição.&lt;br&gt;Para isso, digite o nome da nova predefinição no campo &lt;b&gt;Predefinições&lt;/b&gt; e clique no botão &lt;b&gt;Salvar&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Excluir predefinição&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no botão para excluir a predefinição selecionada. </translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Redefinir predefinição&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Restaura as configurações padrão da predefinição atual.</translation>
    </message>
</context>
<context>
    <name>ClarifexFLParams</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>Discretization</source>
        <translation>Discretização</translation>
    </message>
    <message>
        <source>Hint_Discretization</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Discretização&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Define com que precisão a faixa tonal é dividida quando os detalhes são calculados. Mais etapas dão transições mais suaves, mas levam mais tempo.</translation>
    </message>
    <message>
        <source>Lowlights</source>
        <translation>Sombras</translation>
    </message>
    <message>
        <source>Hint_Lowlights_FL</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sombras&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clareia as partes escuras da foto e revela os detalhes escondidos nelas. Mova o controle para a direita para abrir as sombras; 0 as deixa como estão.</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Realces</translation>
    </message>
    <message>
        <source>Hint_Highlights_FL</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Realces&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Escurece as partes mais claras da foto e recupera os detalhes nelas. Mova o controle para a direita para conter céus claros e superfícies luminosas; 0 os deixa como estão.</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturação</translation>
    </message>
    <message>
        <source>Hint_Saturation_FL</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Saturação&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Altera a intensidade das cores. Mova o controle para a direita para cores mais vivas e para a esquerda para cores mais suaves; a posição central as mantém inalteradas.</translation>
    </message>
    <message>
        <source>Details Coarse</source>
        <translation>Contraste de gradiente</translation>
    </message>
    <message>
        <source>Hint_DetailsCoarse</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Contraste de gradiente&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Reforça o contraste de grandes áreas e transições suaves, o que dá mais profundidade à foto. Valores mais altos tornam mais fortes os degraus entre as formas grandes.</translation>
    </message>
    <message>
        <source>Details Fine</source>
        <translation>Nível de detalhe</translation>
    </message>
    <message>
        <source>Hint_DetailsFine</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Nível de detalhe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Reforça pequenos detalhes e texturas, como folhagem, tecido ou cabelo. Valores mais altos deixam as estruturas finas mais nítidas; valores muito altos também podem realçar o ruído.</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Limiar</translation>
    </message>
    <message>
        <source>Hint_BlurSigma</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Limiar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Define quão forte deve ser uma mudança de brilho para contar como borda, e não como detalhe a realçar. Valores mais altos mantêm as bordas fortes livres de halos.</translation>
    </message>
    <message>
        <source>Dark Detail</source>
        <translation>Luminosidade</translation>
    </message>
    <message>
        <source>Hint_DarkDetail</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luminosidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Levanta os detalhes mais escuros para que não se percam no preto. Mova o controle para a direita para clarear as sombras mais profundas.</translation>
    </message>
    <message>
        <source>Light Detail</source>
        <translation>Detalhe nos realces</translation>
    </message>
    <message>
        <source>Hint_LightDetail</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Detalhe nos realces&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Contém os detalhes mais claros para que não estourem no branco.</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>Redução de ruído</translation>
    </message>
    <message>
        <source>Hint_Denoise</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Redução de ruído&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Reduz o ruído da foto antes de realçar os detalhes, para que o ruído não seja reforçado junto com eles.</translation>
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
        <translation>Não aplicável à máscara</translation>
    </message>
    <message>
        <source>Not applicable to current channel set</source>
        <translation>Não aplicável ao conjunto de canais atual</translation>
    </message>
    <message>
        <source>Clarifex</source>
        <translation>Clarifex</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Sombras</translation>
    </message>
    <message>
        <source>HINT_Shadow</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Correção inteligente&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Corrige as sombras e os realces da foto separadamente para as cores que você escolher.</translation>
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
        <translation>Raio</translation>
    </message>
    <message>
        <source>FastClxs</source>
        <comment>Correction</comment>
        <translation>Intensidade</translation>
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
        <translation>Realces</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Tamanho da janela de visualização (pixels)</translation>
    </message>
    <message>
        <source>Hint_FC_Radius</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Raio&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Este parâmetro determina a largura da zona em que as bordas dos objetos recebem nitidez. Um valor alto pode causar halos.</translation>
    </message>
    <message>
        <source>Hint_FC_Amount</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Intensidade&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Este parâmetro define o grau de reforço do contraste ao longo das bordas dos objetos. Ao aumentar o parâmetro, a imagem fica mais nítida. O efeito depende do valor de &lt;b&gt;Raio&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Hint_FC_Dark</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Sombras&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Este parâmetro reforça as sombras. Aumentar o valor escurece as áreas escuras; diminuí-lo as clareia.</translation>
    </message>
    <message>
        <source>Hint_FC_Light</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Realces&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Ao mover o controle para a direita de 0, as áreas claras da imagem ficam ainda mais claras. Mover para a esquerda aumenta a quantidade de tons de cinza.</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Predefinições</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lista de predefinições&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Selecione uma predefinição na lista.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Salvar predefinição&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Salva as configurações atuais como predefinição.&lt;br&gt;Para isso, digite o nome da nova predefinição no campo &lt;b&gt;Predefinições&lt;/b&gt; e clique no botão &lt;b&gt;Salvar&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Excluir</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Excluir predefinição&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no botão para excluir a predefinição selecionada. </translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Redefinir</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Redefinir predefinição&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Restaura as configurações padrão da predefinição atual.</translation>
    </message>
</context>
<context>
    <name>FastClxTools</name>
    <message>
        <source>Preview</source>
        <translation>Visualização rápida</translation>
    </message>
    <message>
        <source>HINT_btnPreview</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Visualização rápida&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Este botão liga/desliga a área de visualização rápida. Você pode arrastar o quadro ou desenhá-lo de novo em qualquer parte da imagem para analisar diferentes partes da foto. O tamanho da área de visualização pode ser alterado em &lt;b&gt;Preferências&lt;/b&gt;.</translation>
    </message>
</context>
<context>
    <name>Ombri::Document::Filters::PresetFilterUI</name>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Substituir esta predefinição?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Atenção</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Excluir esta predefinição?</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Recent Files</source>
        <translation>Arquivos recentes</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Escala da interface</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Tema da interface</translation>
    </message>
    <message>
        <source>Init zoom:</source>
        <translation>Zoom inicial:</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Ajustar à janela</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Tamanho da janela de visualização (pixels)</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Painel de dicas</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Abaixo da imagem</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Abaixo dos ajustes</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Usar diálogo de arquivos do sistema</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Travar o painel de controle</translation>
    </message>
    <message>
        <source>Use GPU</source>
        <translation>Usar GPU</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Unable to create document</source>
        <translation>Não foi possível criar o documento</translation>
    </message>
    <message>
        <source>A photo cannot be opened while the result is being saved.</source>
        <translation>Não é possível abrir uma foto enquanto o resultado está sendo salvo.</translation>
    </message>
    <message>
        <source>A photo cannot be opened while the print page is open.</source>
        <translation>Não é possível abrir uma foto enquanto a página de impressão está aberta.</translation>
    </message>
    <message>
        <source>A photo cannot be opened while cropping.</source>
        <translation>Não é possível abrir uma foto durante o recorte.</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Bem-vindo ao Clarifex&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Para começar, abra uma foto: clique no botão &lt;b&gt;Abrir imagem&lt;/b&gt; no canto superior esquerdo ou arraste um arquivo de imagem para a janela.&lt;br&gt;Depois escolha um modo na lista &lt;b&gt;Modo&lt;/b&gt;: &lt;b&gt;Clarifex&lt;/b&gt; realça os detalhes, &lt;b&gt;Correção inteligente&lt;/b&gt; corrige sombras e realces por cor, &lt;b&gt;Pré-impressão&lt;/b&gt; aplica nitidez para impressão. Altere as configurações e observe o resultado.&lt;br&gt;Para comparar, mostre a imagem &lt;b&gt;Antes&lt;/b&gt; e &lt;b&gt;Depois&lt;/b&gt; lado a lado com os botões de divisão da janela da imagem. Deixe o mouse sobre qualquer controle para ler aqui o que ele faz.</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>Sobre o %1</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versão</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>The crop could not be applied.</source>
        <translation>Não foi possível aplicar o recorte.</translation>
    </message>
    <message>
        <source>Error of filter setting</source>
        <translation>Erro na configuração do filtro</translation>
    </message>
    <message>
        <source>The result cannot be saved while the crop or print page is open.</source>
        <translation>Não é possível salvar o resultado enquanto o recorte ou a página de impressão está aberta.</translation>
    </message>
    <message>
        <source>The result cannot be saved while a photo is being opened.</source>
        <translation>Não é possível salvar o resultado enquanto uma foto está sendo aberta.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Clarifex</source>
        <translation>Clarifex</translation>
    </message>
    <message>
        <source>User presets</source>
        <translation>Predefinições do usuário</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>Pré-impressão</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>Correção inteligente</translation>
    </message>
    <message>
        <source>Import presets</source>
        <comment>TOOLTIP</comment>
        <translation>Importar predefinições</translation>
    </message>
    <message>
        <source>BTN_LOAD_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Importar predefinições&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Carrega predefinições de um arquivo de predefinições nas listas de predefinições dos modos. Na caixa de diálogo que se abre, você escolhe as predefinições a adicionar e o que fazer quando um nome já estiver em uso.</translation>
    </message>
    <message>
        <source>Export presets</source>
        <comment>TOOLTIP</comment>
        <translation>Exportar predefinições</translation>
    </message>
    <message>
        <source>BTN_SAVE_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Exportar predefinições&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Salva suas predefinições em um arquivo de predefinições, para guardá-las ou usá-las em outro computador. Na caixa de diálogo que se abre, você escolhe as predefinições a exportar.</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Modo:</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parâmetros</translation>
    </message>
    <message>
        <source>Post processing</source>
        <translation>Pós-processamento</translation>
    </message>
</context>
<context>
    <name>PostFilterUiClass</name>
    <message>
        <source> The Histogram shows the tonal range of the image. On the horizontal line the brightness values are set - from the darkest to the lightest. The vertical line sets the number of pixels having this lightness value.&lt;br&gt;Near the histogram there is a drop-down list with image channels. It is possible to adjust every channel separately or correct a combined channel.</source>
        <translation> O histograma mostra a faixa tonal da imagem. Na linha horizontal ficam os valores de brilho, do mais escuro ao mais claro. A linha vertical indica o número de pixels com cada valor de luminosidade.&lt;br&gt;Ao lado do histograma há uma lista suspensa com os canais da imagem. É possível ajustar cada canal separadamente ou corrigir o canal composto.</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Níveis</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Brilho</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>Faixa</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturação</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Redefinir</translation>
    </message>
    <message>
        <source>Histogram</source>
        <translation>Histograma</translation>
    </message>
    <message>
        <source>Min brightness (black points)</source>
        <translation>Brilho mínimo (ponto preto)</translation>
    </message>
    <message>
        <source>If the histogram does not start at the left end, the image does not have any black pixels (brightness = 0). If you move the black slider to the right, the point against which the slider is located will assume the minimum brightness value. As a result this tone will become black, while other pixels will be re-calculated accordingly. The image will get darker.</source>
        <translation>Se o histograma não começa na extremidade esquerda, a imagem não tem pixels pretos (brilho = 0). Se você mover o controle preto para a direita, o ponto em frente ao qual o controle está assumirá o valor mínimo de brilho. Esse tom se tornará preto e os demais pixels serão recalculados de acordo. A imagem ficará mais escura.</translation>
    </message>
    <message>
        <source>Brightness = 128 (middle-gray tones)</source>
        <translation>Brilho = 128 (tons de cinza médio)</translation>
    </message>
    <message>
        <source>If you move the slider to the left, the mid-gray tones get lighter; if you move the slider to the right, the mid-gray tones get darker.</source>
        <translation>Se você mover o controle para a esquerda, os tons de cinza médio ficam mais claros; se movê-lo para a direita, ficam mais escuros.</translation>
    </message>
    <message>
        <source>Max brightness (white points)</source>
        <translation>Brilho máximo (ponto branco)</translation>
    </message>
    <message>
        <source>If the histogram does not have such pixels, the image does not contain any white points. If we move the white slider to the left, the point against which the slider is located will assume the maximum brightness (255) and the pixels having this value will become white. The brightness of other pixels will be re-calculated accordingly. The image will get lighter.</source>
        <translation>Se o histograma não tem esses pixels, a imagem não contém pontos brancos. Se você mover o controle branco para a esquerda, o ponto em frente ao qual o controle está assumirá o brilho máximo (255) e os pixels com esse valor ficarão brancos. O brilho dos demais pixels será recalculado de acordo. A imagem ficará mais clara.</translation>
    </message>
    <message>
        <source>Change the image brightness. The higher is the value of the parameter, the lighter are all pixels of the image, and vice versa.</source>
        <translation>Altera o brilho da imagem. Quanto maior o valor do parâmetro, mais claros ficam todos os pixels da imagem, e vice-versa.</translation>
    </message>
    <message>
        <source>Change the difference between the bright and dark parts of the image.</source>
        <translation>Altera a diferença entre as partes claras e escuras da imagem.</translation>
    </message>
    <message>
        <source>Change the overall contrast of the image by increasing or reducing mid-tones  and gray mid-tones.</source>
        <translation>Altera o contraste geral da imagem, reforçando ou reduzindo os tons médios e os tons médios de cinza.</translation>
    </message>
    <message>
        <source>The parameter allows changing the intensity of colors on the image. </source>
        <translation>O parâmetro permite alterar a intensidade das cores da imagem. </translation>
    </message>
    <message>
        <source>Reset to default settings.</source>
        <translation>Restaurar as configurações padrão.</translation>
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
        <translation>Selecionar tudo</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Excluir tudo antes de importar</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Se o nome da predefinição já estiver em uso</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Renomear e adicionar</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Substituir</translation>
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
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Indicador de cor &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Este indicador ajuda a escolher as cores do conjunto de cores. Ao mover o cursor sobre a imagem, o indicador de cor mostra os componentes de cor do ponto correspondente. Isso ajuda a escolher com mais precisão o conjunto de cores para editar essa área.</translation>
    </message>
    <message>
        <source>HINT_ColorBasket</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Conjuntos de cores&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Escolha as cores a corrigir. O conjunto original tem sete cores. Abaixo dele há dois conjuntos adicionais, cada um com três células. Você pode mover cores do conjunto principal para essas células. Arrastando as cores, você pode ter de um a três conjuntos de cores. Para passar de um conjunto de cores a outro, clique nele com o botão esquerdo do mouse. O conjunto de cores escolhido fica destacado em cinza.</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>Raio</translation>
    </message>
    <message>
        <source>Hint_Radius_QuickCorrection</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Raio&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Este parâmetro determina o tamanho da área a ser analisada. Após a análise, o ponto recebe novas informações de cor e brilho, usadas para atribuí-lo a um dos conjuntos de cores. Em seguida, o ponto é processado.</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Sombras</translation>
    </message>
    <message>
        <source>Hint_AmountShadow</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sombras&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O valor padrão deste parâmetro é 0, e as áreas escuras não são corrigidas. À medida que o valor aumenta, as áreas escuras ficam mais claras e seus detalhes mais visíveis. Os objetos em silhuetas escuras ficam mais parecidos com o que eram no momento da foto.</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Realces</translation>
    </message>
    <message>
        <source>Hint_AmountLight</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Realces&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Por padrão, o valor deste parâmetro é 0, e as áreas claras não são corrigidas. À medida que o valor aumenta, as áreas claras ficam mais escuras, o contraste aumenta e os objetos se destacam mais, enquanto a imagem como um todo ganha volume e parece mais fiel.</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Predefinições</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lista de predefinições&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Selecione uma predefinição na lista.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Salvar predefinição&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Salva as configurações atuais como predefinição.&lt;br&gt;Para isso, digite o nome da nova predefinição no campo &lt;b&gt;Predefinições&lt;/b&gt; e clique no botão &lt;b&gt;Salvar&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Excluir</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Excluir predefinição&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no botão para excluir a predefinição selecionada. </translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Redefinir</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Redefinir predefinição&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Restaura as configurações padrão da predefinição atual.</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Tamanho da janela de visualização (pixels)</translation>
    </message>
</context>
<context>
    <name>ShadowTools</name>
    <message>
        <source>Preview</source>
        <translation>Visualização rápida</translation>
    </message>
    <message>
        <source>HINT_btnPreview</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Visualização rápida&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Este botão liga/desliga a área de visualização rápida. Você pode arrastar o quadro ou desenhá-lo de novo em qualquer parte da imagem para analisar diferentes partes da foto. O tamanho da área de visualização pode ser alterado em &lt;b&gt;Preferências&lt;/b&gt;.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>FastClx</source>
        <translation>Pré-impressão</translation>
    </message>
    <message>
        <source>Clarifex</source>
        <translation>Realçar detalhes</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Correção tonal</translation>
    </message>
</context>
<context>
    <name>TClarifexActionSet</name>
    <message>
        <source>Address not opened</source>
        <translation>Endereço não aberto</translation>
    </message>
    <message>
        <source>The system could not open this address. You can open it by hand:
%1</source>
        <translation>O sistema não conseguiu abrir este endereço. Você pode abri-lo manualmente:
%1</translation>
    </message>
</context>
</TS>
